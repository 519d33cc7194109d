/* The input commands, by their link names. */
#ifndef KORVO_INPUT_H
#define KORVO_INPUT_H

#include "korvo.h"

int KR_CALL _fkeydown(int key);
int KR_CALL _fkeyhit(int key);
int KR_CALL _fgetkey(void);
/* Returns the code of the key it waited for; 13 is Enter. */
int KR_CALL _fwaitkey(void);
void KR_CALL _fflushkeys(void);
int KR_CALL _fmousedown(int button);
int KR_CALL _fmousehit(int button);
int KR_CALL _fgetmouse(void);
int KR_CALL _fwaitmouse(void);
int KR_CALL _fmousewait(void);
int KR_CALL _fmousex(void);
int KR_CALL _fmousey(void);
int KR_CALL _fmousez(void);
int KR_CALL _fmousexspeed(void);
int KR_CALL _fmouseyspeed(void);
int KR_CALL _fmousezspeed(void);
void KR_CALL _fflushmouse(void);
void KR_CALL _fmovemouse(int x, int y);
int KR_CALL _fjoytype(int port);
/* The button comes before the port. Both are ints, so swapped arguments compile without a warning. */
int KR_CALL _fjoydown(int button, int port);
int KR_CALL _fjoyhit(int button, int port);
int KR_CALL _fgetjoy(int port);
/* Must also return when the port has no joystick, as input_commands.c relies on. */
int KR_CALL _fwaitjoy(int port);
int KR_CALL _fjoywait(int port);
float KR_CALL _fjoyx(int port);
float KR_CALL _fjoyy(int port);
float KR_CALL _fjoyz(int port);
float KR_CALL _fjoyu(int port);
float KR_CALL _fjoyv(int port);
float KR_CALL _fjoypitch(int port);
float KR_CALL _fjoyyaw(int port);
float KR_CALL _fjoyroll(int port);
int KR_CALL _fjoyhat(int port);
int KR_CALL _fjoyxdir(int port);
int KR_CALL _fjoyydir(int port);
int KR_CALL _fjoyzdir(int port);
int KR_CALL _fjoyudir(int port);
int KR_CALL _fjoyvdir(int port);
/* Takes no port, unlike the other joystick commands. */
void KR_CALL _fflushjoy(void);
/* Switching resets the devices, so a mouse position that matters has to be set after this call, as
   input_direct.c does. */
void KR_CALL _fenabledirectinput(int enable);
int KR_CALL _fdirectinputenabled(void);

#endif
