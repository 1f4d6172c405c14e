// Which report a front end shows: the side whose atoms are the centres,
// charge distribution or coordination geometry, summary or detailed.
#pragma once

#include "model/model.hpp"

namespace kavrin {

enum class ReportTopic { ChargeDistribution, Geometry };
enum class ReportDepth { Summary, Detailed };

struct ReportKind {
    Side side = Side::Cation;
    ReportTopic topic = ReportTopic::ChargeDistribution;
    ReportDepth depth = ReportDepth::Summary;

    bool Detailed() const { return depth == ReportDepth::Detailed; }
    bool operator==(const ReportKind&) const = default;
};

}  // namespace kavrin
