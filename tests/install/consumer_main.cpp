// A program outside the project that uses the installed core library: reads
// the installed rutile example and prints its bond valence sum.
#include <cstdio>
#include <string>

#include "calc/driver.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"
#include "model/version.hpp"
#include "structure/structure_loading.hpp"

int main(int argc, char** argv)
{
    if (argc != 3) return 1;
    kavrin::Model m;
    kavrin::RecordedMessages msg;
    kavrin::OpenCifFile(m, argv[1], msg);
    m.BVSParmFile = argv[2];
    if (!kavrin::Calculate(m, msg) || m.AClength != 1) return 1;
    std::printf("Kavrin %s: %s BVS %.2f\n", kavrin::VersionText, m.AC[1].Atomlabel.c_str(),
                static_cast<double>(m.AC[1].BVS));
    return 0;
}
