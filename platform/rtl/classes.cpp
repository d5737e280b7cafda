/*
 * Keeps the ownership tree of components: constructing one enters it in its owner's list, and
 * destroying one first deletes what it owns, then takes it off that list.
 */
#include "classes.h"

#include <algorithm>

#include "sysutils.h"

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(index);
    return components_[static_cast<std::size_t>(index)];
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Without an owner, the destructor below skips the search through this list.
        last->owner_ = nullptr;
        delete last;
    }
}
