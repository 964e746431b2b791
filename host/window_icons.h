#pragma once

namespace host {

// Positions in the session's window icons (TUniMainModule::iconwindows). An editor's icon
// says what it does: a plus while it creates, a pencil while it edits.
constexpr int kCreateWindowIcon = 1;
constexpr int kEditWindowIcon = 0;

}  // namespace host
