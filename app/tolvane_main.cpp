// tolvane: the measurement program on a bench, bound at run time to the platform's VISA
// library, on the real clock, with the process console and the options of its command line.
// Without a usable library the run cannot open its session: it ends with its failure
// message and status, followed by one line naming each library tried and why it could not
// be used.
#include "app/run_program.h"
#include "instrument_io/visa_library.h"

int main(int argc, char* argv[]) {
    // The library stays loaded to the end: it may hold per-process state until exit.
    tolvane::VisaLibraryBinding binding;
    return tolvane::runProgram("tolvane", argc, argv, [&binding] {
        binding = tolvane::bindVisaLibrary(tolvane::platformVisaLibraryNames());
        tolvane::BoundVisaLibrary library;
        library.visa = binding.operations;
        if (binding.bound) {
            library.visaLibrary = "VISA library: " + binding.libraryName;
        } else {
            library.visaLibrary = "VISA library: none usable. " + binding.problem;
            library.problem = binding.problem;
        }
        return library;
    });
}
