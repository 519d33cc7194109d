// KRBank's growth rule: room for half as much again plus 10, new bytes zero.
#include <gtest/gtest.h>

#include "guiruntime/bank/launcher_bank.h"
#include "tests/launcher/launcher_support.h"

namespace {

TEST(LauncherBankClass, ResizeReservesAndZeroes) {
    auto* bank = new KRBank(10);
    EXPECT_EQ(bank->capacity(), 20);
    for (int i = 0; i < 10; ++i) bank->data()[i] = 7;
    // 21 exceeds the room for 20, so the bank grows: 21 * 3 / 2 is 31 in whole numbers, plus 10
    // gives 41.
    bank->resize(21);
    EXPECT_EQ(bank->capacity(), 41);
    for (int i = 10; i < 21; ++i) EXPECT_EQ(bank->data()[i], 0) << i;
    EXPECT_EQ(bank->data()[9], 7);
    KRObject::release(bank);

    auto* view = new KRBank;
    char pixels[4];
    // A bank over outside memory refuses to resize, and one with its own memory refuses setData.
    // The array outlives the view.
    view->setData(pixels);
    EXPECT_EQ(runtimeErrorOf([&] { view->resize(8); }), "Bank cannot be resized");
    auto* owning = new KRBank(1);
    EXPECT_EQ(runtimeErrorOf([&] { owning->setData(pixels); }), "Bank data cannot be modified");
    KRObject::release(view);
    KRObject::release(owning);
}

}  // namespace
