#pragma once
// While a dialog waits for its answer the GUI keeps running: each turn of the
// wait calls the modal waiter, which the GUI driver sets to one wait of the
// message pump, so that other windows' records keep reaching the queues. With
// no waiter the dialog steps the main context itself. Neither runs a nested
// main loop.
namespace host::gui {

using ModalWaiter = void (*)();
void setModalWaiter(ModalWaiter waiter);

}  // namespace host::gui
