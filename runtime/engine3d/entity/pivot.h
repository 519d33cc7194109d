#pragma once
// Entities with little or no behaviour of their own: the pivot, the mirror
// plane that the world render reflects cameras in, and the mirror kind query.
#include "runtime/engine3d/entity/object.h"

class Pivot : public Object {
public:
    using Object::Object;
    Entity* clone() override { return new Pivot(*this); }
};

class Mirror : public Object {
public:
    using Object::Object;
    Entity* clone() override { return new Mirror(*this); }
    Mirror* getMirror() override { return this; }
};
