// Whether the process's standard output is a terminal, where the waits may draw their live
// line: a file or a pipe gets the dialogue as it has always been.
#pragma once

namespace tolvane {

bool standardOutputIsTerminal();

}  // namespace tolvane
