#pragma once

#include "forms.h"
#include "menus.h"

// The platform's own way into the Qt side of its public classes.
class NativeAccess {
public:
    template <class Component>
    static auto& Of(Component& component)
    {
        return *component.native_;
    }
};
