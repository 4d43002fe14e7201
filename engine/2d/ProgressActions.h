#pragma once
#include "actions/ActionInterval.h"

namespace engine {

// Moves a ProgressTimer's percentage from its value at the first advance to `to`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _from = 0, _to = 0;
};

// Moves a ProgressTimer's percentage from `from` to `to`.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;

protected:
    float _from = 0, _to = 0;
};

} // namespace engine
