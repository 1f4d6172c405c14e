// One structure as JSON, for programs that continue the work: the parts of
// a "kavrin/1" object, built from a model after its calculation. The
// numbers are the values the reports print, unrounded; a value that is not
// finite, or that the reports print as "n/a" or "-", is null.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "model/model.hpp"

namespace kavrin {

// The value of the "format" member; changes only when a member changes its
// meaning or goes away (new members may come without it).
inline constexpr char JsonFormat[] = "kavrin/1";

// A number, or null when it is not finite.
nlohmann::ordered_json JsonNumber(long double value);

// What the structure is, from a model that has been read: formula, space
// group, cell (numbers, volume included), charge balance and the
// asymmetric-unit sites. Needs a calculation for the formula.
nlohmann::ordered_json StructureJson(const Model& m);

// The calculation settings held by the model; geometry adds the settings of
// the geometry run.
nlohmann::ordered_json SettingsJson(const Model& m, bool geometry);

// One side: its polyhedra with their bonds, the atoms of the other side as
// that side's ligands, and the side's MAPD, GII and formulas. From a model
// calculated with that side shown; geometry adds the figures of the
// geometry run, which must have run for the side.
nlohmann::ordered_json SideJson(const Model& m, Side side, bool geometry);

// The object of a structure that was refused; an empty block is left out.
nlohmann::ordered_json RefusedStructureJson(const std::string& source, const std::string& block, const std::string& message);

// One line of JSON Lines (no line end): compact, bytes that are not UTF-8
// replaced rather than refused, since labels come from the files as written.
std::string JsonLine(const nlohmann::ordered_json& object);

}  // namespace kavrin
