#pragma once

#include "Dialogs.h"

#include <concepts>
#include <utility>

// A command's handler for a connect that shows, through the dialogs service, an error the handler did not
// catch itself: an exception must not leave a slot, which Qt leaves undefined. Application::notify stays the
// last resort for an exception from an event handler.
template <typename Object, typename Result, typename... Args>
auto guarded(Dialogs &dialogs, Object *object, Result (Object::*handler)(Args...))
{
    return [&dialogs, object, handler](Args... args) {
        try {
            (object->*handler)(std::forward<Args>(args)...);
        } catch (...) {
            dialogs.showCurrentException();
        }
    };
}

template <std::invocable Handler> auto guarded(Dialogs &dialogs, Handler handler)
{
    return [&dialogs, handler = std::move(handler)] {
        try {
            handler();
        } catch (...) {
            dialogs.showCurrentException();
        }
    };
}
