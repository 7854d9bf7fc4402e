#include "ovApplication.h"
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int status = ovRunProgram(argc, argv);
    // Everything the program keeps is saved by now and its windows, lock and sockets are gone.
    // What is left are the stored progressions, the preference tree and the synthesizer, held
    // for the life of the process: freeing them piece by piece (with 10,000 progressions, for
    // longer than the save itself) would only delay the end, so the system takes them back.
    std::fflush(nullptr);
    std::_Exit(status);
}
