#pragma once

#include <functional>
#include <string>
#include <vector>

// The root of every component: something with an owner that destroys it at the latest when the
// owner itself is destroyed. Components are identities, never copied; destroying one explicitly
// (delete) takes it out of its owner's list first, so nothing is destroyed twice.
class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return owner_; }
    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;

    std::string Name;

protected:
    // Destroys everything this component owns, the most recently added first. A derived class
    // whose own members must outlive its components (a native window they sit in) calls this
    // at the start of its destructor.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

// An event handler: Sender is the component that raised the event.
using TNotifyEvent = std::function<void(TComponent* Sender)>;
