/* The generator from its start seed, and a few maths commands. */
#include "korvo_launcher.h"

void __MAIN(void) {
    printInt("start seed=", _frndseed());
    printFloat("rnd=", _frnd(0.0f, 1.0f));
    printInt("seed after rnd=", _frndseed());
    _fseedrnd(0x1234);
    printInt("rand=", _frand(1, 10));
    printInt("seed after rand=", _frndseed());
    /* The same seed as for the first draw makes the two results comparable, with only the bounds
       swapped. */
    _fseedrnd(0x1234);
    printInt("rand swapped=", _frand(10, 1));
    _fseedrnd(0);
    /* Read back with no draw in between, this shows the seed as stored, not as advanced. */
    printInt("seed 0=", _frndseed());
    _fseedrnd(-1);
    printInt("seed -1=", _frndseed());
    printFloat("sin 90=", _fsin(90.0f));
    printFloat("sqr 2=", _fsqr(2.0f));
    printFloat("atan2 1 -1=", _fatan2(1.0f, -1.0f));
}
