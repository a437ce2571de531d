#pragma once

namespace Talvex::Cursors {
// Registers the input, cursor and native cursor managers, the cursors and the view cursor component.
void RegisterCursors();
}
