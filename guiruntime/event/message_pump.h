#pragma once
// When the program leaves while a GUI handler waits for it inside the pump,
// lets that dispatch finish (no further records are handed over) before the
// modules stop and free what the handler may still use.
void finishPumpDispatch();
