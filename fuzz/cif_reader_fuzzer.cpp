// libFuzzer target: arbitrary bytes as a CIF file. A CommandError is the
// reader refusing the input with its message, which is fine; a crash, a
// sanitizer report, a hang or any other exception is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/text_file.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"
#include "structure/structure_loading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    kavrin::Model m;
    kavrin::RecordedMessages messages;
    try {
        kavrin::ReadCifLines(m, "fuzz.cif", kavrin::SplitTextLines(bytes), messages);
    } catch (const kavrin::CommandError&) {
    }
    return 0;
}
