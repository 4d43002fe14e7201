#include "WqURLRequest.h"

WqURLRequest::WqURLRequest() = default;

// The user data is released by the client in the request's completion, not here.
WqURLRequest::~WqURLRequest() = default;

void WqURLRequest::tieTo(const WqLifeToken& owner) {
    _owner = owner.watch();
    _tied = true;
}

bool WqURLRequest::isOwnerGone() const {
    return _tied && _owner.expired();
}
