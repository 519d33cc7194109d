/* Calls every input command once with nothing pressed and no joystick at
 * port 3, and reports what they read. */
#include "korvo.h"

/* Takes over text and returns a new string, so a caller must replace its variable with the result.
   In nested calls the inner field comes first in the line. */
static krStr* field(krStr* text, const char* name, int value) {
    return __krStrConcat(__krStrConcat(text, S(name)), __krStrFromInt(value));
}

void __MAIN(void) {
    int keys, mouse, joy;
    float axes;
    krStr* text;

    _fflushkeys();
    /* Codes -1 and 1000 are summed with key 30, so a nonzero keys= shows that some call answered,
       not which one. */
    keys = _fkeydown(30) + _fkeyhit(30) + _fgetkey() + _fkeydown(-1) + _fkeyhit(1000);

    _fmovemouse(5, 7);
    _fflushmouse();
    mouse = _fmousedown(1) + _fmousehit(2) + _fgetmouse() + _fmousez() + _fmousexspeed() +
            _fmouseyspeed() + _fmousezspeed();

    _fflushjoy();
    /* _fwaitjoy and _fjoywait have to return when the port has no joystick, or the program hangs
       here and reports nothing. */
    joy = _fjoytype(3) + _fjoydown(1, 3) + _fjoyhit(1, 3) + _fgetjoy(3) + _fwaitjoy(3) +
          _fjoywait(3) + _fjoyhat(3) + _fjoyxdir(3) + _fjoyydir(3) + _fjoyzdir(3) + _fjoyudir(3) +
          _fjoyvdir(3);
    axes = _fjoyx(3) + _fjoyy(3) + _fjoyz(3) + _fjoyu(3) + _fjoyv(3) + _fjoypitch(3) +
           _fjoyyaw(3) + _fjoyroll(3);

    text = field(S("keys="), "", keys);
    text = field(field(text, " x=", _fmousex()), " y=", _fmousey());
    text = field(field(text, " mouse=", mouse), " joy=", joy);
    text = __krStrConcat(__krStrConcat(text, S(" axes=")), __krStrFromFloat(axes));
    /* Read before the switch; the answer after it follows a slash, as in di=0/1. */
    text = field(text, " di=", _fdirectinputenabled());
    /* Switching the input path resets the devices. */
    _fenabledirectinput(1);
    text = field(field(text, "/", _fdirectinputenabled()), " x=", _fmousex());
    _fruntimeerror(text);
}
