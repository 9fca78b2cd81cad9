#pragma once
// What a behaviour implements to hear of trigger contacts on its own object. Object physics calls
// them at the fixed step in which two colliders, one of them a trigger, begin or stop overlapping,
// on the active and enabled behaviours of both objects. `other` is the collider on the other
// object; it is valid during the call only (keep a Ref<Collider> to hold on to it).
//
//   class GlitterPot : public gp::Behaviour, public gp::ITriggerEnterHandler {
//       void OnTriggerEnter(gp::Collider* other) override;
//   };
//
// A contact ends with an exit call when the two stop overlapping; switching either collider off
// or destroying it ends its contacts without one, so switching it on again reports each overlap
// as a new entry.
namespace gp {

class Collider;
class Collider2D;

class ITriggerEnterHandler {
public:
    virtual ~ITriggerEnterHandler() = default;
    virtual void OnTriggerEnter(Collider* other) = 0;
};

class ITriggerExitHandler {
public:
    virtual ~ITriggerExitHandler() = default;
    virtual void OnTriggerExit(Collider* other) = 0;
};

class ITriggerEnter2DHandler {
public:
    virtual ~ITriggerEnter2DHandler() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) = 0;
};

class ITriggerExit2DHandler {
public:
    virtual ~ITriggerExit2DHandler() = default;
    virtual void OnTriggerExit2D(Collider2D* other) = 0;
};

}  // namespace gp
