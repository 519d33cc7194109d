/* The maths commands and the random generator as compiled code calls them.
 * Results go to DebugLog; random floats are logged as their bit patterns. */
#include "korvo_lang.h"

/* Logs maths results at ordinary and edge arguments, then the random generator's seeds and draws.
   Viewing a float as its bits, 1.0 as 1065353216 for example, exposes a difference in the last bit
   that decimal text could round away. The generator's seed is state shared by all draws:
   randomSequence reads it before seeding, so it needs a generator nothing has used yet, while
   randomEdges seeds first. */
static int bits(float f) {
    union {
        float f;
        int i;
    } u;
    u.f = f;
    return u.i;
}

void results(void) {
    logFloat("Sin 90=", _fsin(90.0f));
    logFloat("Sin 30=", _fsin(30.0f));
    logFloat("Cos 0=", _fcos(0.0f));
    logFloat("Cos 180=", _fcos(180.0f));
    logFloat("Tan 45=", _ftan(45.0f));
    logFloat("ASin 1=", _fasin(1.0f));
    logFloat("ACos -1=", _facos(-1.0f));
    logFloat("ACos 2=", _facos(2.0f));
    logFloat("ATan 1=", _fatan(1.0f));
    logFloat("ATan2 1 0=", _fatan2(1.0f, 0.0f));
    logFloat("ATan2 0 -1=", _fatan2(0.0f, -1.0f));
    logFloat("ATan2 -1 -1=", _fatan2(-1.0f, -1.0f));
    logFloat("Sqr 2=", _fsqr(2.0f));
    logFloat("Sqr -1=", _fsqr(-1.0f));
    logFloat("Floor -2.5=", _ffloor(-2.5f));
    logFloat("Ceil -2.5=", _fceil(-2.5f));
    logFloat("Floor 1e10=", _ffloor(1e10f));
    logFloat("Exp 1=", _fexp(1.0f));
    /* e^100 is about 2.7e43, above the largest float of about 3.4e38. */
    logFloat("Exp 100=", _fexp(100.0f));
    logFloat("Log 0=", _flog(0.0f));
    logFloat("Log -1=", _flog(-1.0f));
    logFloat("Log 10=", _flog(10.0f));
    logFloat("Log10 1000=", _flog10(1000.0f));
    logFloat("Log10 0.0001=", _flog10(0.0001f));
}

/* The generator as a program finds it, then after SeedRnd 12345. */
void randomSequence(void) {
    /* Must come before any draw or seeding, or the starting seed is lost. */
    logInt("start seed=", _frndseed());
    logFloat("first Rnd=", _frnd(0.0f, 1.0f));
    logInt("seed after=", _frndseed());
    _fseedrnd(12345);
    for (int i = 0; i < 4; ++i) logInt("Rnd 10=", bits(_frnd(10.0f, 0.0f)));
    for (int i = 0; i < 4; ++i) logInt("Rnd -5 5=", bits(_frnd(-5.0f, 5.0f)));
    for (int i = 0; i < 4; ++i) logInt("Rand 1 6=", _frand(1, 6));
    for (int i = 0; i < 4; ++i) logInt("Rand 0 1=", _frand(0, 1));
    for (int i = 0; i < 4; ++i) logInt("Rand wide=", _frand(-2000000000, 2000000000));
    /* Taken after 20 draws, so one draw too many or too few in any loop changes it. */
    logInt("seed=", _frndseed());
}

void randomEdges(void) {
    _fseedrnd(0);
    logInt("SeedRnd 0=", _frndseed());
    _fseedrnd(-1);
    logInt("SeedRnd -1=", _frndseed());
    /* The drawn values are dropped: only whether a Rnd and then a Rand move the seed from the
       value just logged matters. */
    _frnd(1.0f, 0.0f);
    logInt("stuck=", _frndseed());
    _frand(0, 1);
    logInt("still=", _frndseed());
    /* Bit 31 is set with 5 in the low bits, so the logged seed shows what becomes of the top bit. */
    _fseedrnd(0x80000005);
    logInt("SeedRnd high bit=", _frndseed());

    /* Swapped bounds and ranges wider than 31 bits stay in range. */
    _fseedrnd(99);
    int outside = 0, low = 0, high = 0;
    for (int i = 0; i < 300; ++i) {
        int r = _frand(10, 1);
        if (r < 1 || r > 10) ++outside;
        if (r == 1) ++low;
        if (r == 10) ++high;
    }
    logInt("swapped outside=", outside);
    /* With 300 draws over 10 values, an even generator misses a given end with a chance of about
       0.9^300, and the fixed seed makes the run repeatable. */
    logInt("swapped reaches both ends=", low > 0 && high > 0);
    outside = 0;
    int negative = 0, positive = 0;
    for (int i = 0; i < 300; ++i) {
        int r = _frand(-2000000000, 2000000000);
        if (r < -2000000000 || r > 2000000000) ++outside;
        if (r < -1000000000) ++negative;
        if (r > 1000000000) ++positive;
    }
    logInt("wide outside=", outside);
    /* Each outer band is a quarter of the range, so about 75 of 300 draws should land there; 30
       leaves ample slack. */
    logInt("wide spread=", negative > 30 && positive > 30);
    int full = 0;
    /* Bit 1 marks a negative draw and bit 2 any other, so 3 means both occurred. The range holds
       2^32 values, a count that wraps to 0 in 32 bits. */
    for (int i = 0; i < 300; ++i) full |= _frand(-2147483647 - 1, 2147483647) < 0 ? 1 : 2;
    logInt("full range both signs=", full);
}

void __MAIN(void) {
    results();
}
