// Where the report goes on a bench: the root of drive C on Windows; elsewhere, where there
// is no drive C, the current directory.
#pragma once

namespace tolvane {

#if defined(_WIN32)
constexpr const char* REPORT_PATH = "C:\\tolvane.txt";
#else
constexpr const char* REPORT_PATH = "tolvane.txt";
#endif

}  // namespace tolvane
