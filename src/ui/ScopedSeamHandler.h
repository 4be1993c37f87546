#pragma once

#include <utility>

// Installs a seam's handler for a scope and restores the seam's default
// when it ends: `using ScopedHandler = ScopedSeamHandler<Handler, &setHandler>;`
template <class Handler, void (*Install)(Handler)>
class ScopedSeamHandler {
public:
    explicit ScopedSeamHandler(Handler h) { Install(std::move(h)); }
    ~ScopedSeamHandler() { Install({}); }
    ScopedSeamHandler(const ScopedSeamHandler &) = delete;
    ScopedSeamHandler &operator=(const ScopedSeamHandler &) = delete;
};
