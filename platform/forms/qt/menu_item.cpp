/*
 * Keeps a tree of menu items in step with Qt's actions and menus. The root of a main menu has only
 * the bar, while other items have an action and, when needed, a drop-down. Add and Remove change
 * the tree and the widgets together. A triggered action runs Click through
 * Application->HandleEvent, and accelerators are marked when a drop-down is about to show or, once
 * the bar is built, when the bar changes. Items may be destroyed by their own handlers, so their
 * Qt objects go through ReleaseMenuObject.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cassert>

#include "accelerators.h"
#include "deferred_release.h"
#include "forms.h"
#include "menu_native.h"
#include "menus.h"
#include "native_text.h"
#include "sysutils.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>())
{
    native_->action = new QAction();
    // The lambda holds this, which may die before the action does; ReleaseMenuObject disconnects
    // the action first, so a deferred one no longer calls back.
    QObject::connect(native_->action, &QAction::triggered, native_->action, [this] {
        // A checkable action has just flipped its own mark; the item's state decides it.
        native_->action->setChecked(checked_);
        CommandInProgress command;
        Application->HandleEvent([this] { Click(); });
    });
}

TMenuItem::TMenuItem(TComponent* owner, TMainMenu& menu)
    : TComponent(owner), native_(std::make_unique<Native>())
{
    // A root gets no action, which is what Add's assertion and the null checks below rely on.
    native_->bar = menu.native_->bar;
}

TMenuItem::~TMenuItem()
{
    // Each sub-item's destructor calls Remove on this item, which shortens items_ and so ends the
    // loop.
    while (!items_.empty())
        delete items_.back();

    // The root must be found before Remove clears parent_. An item outside a main menu finds no
    // bar, so its anchor is null and its Qt objects are deleted at once.
    const TMenuItem* root = this;
    while (root->parent_ != nullptr)
        root = root->parent_;
    QWidget* anchor = root->native_->bar;

    if (parent_ != nullptr)
        parent_->Remove(this);
    if (native_->menu != nullptr) {
        native_->action->setMenu(static_cast<QMenu*>(nullptr));
        ReleaseMenuObject(native_->menu, anchor);
    }
    if (native_->action != nullptr)
        ReleaseMenuObject(native_->action, anchor);
}

void TMenuItem::SetCaption(const std::string& caption)
{
    ShowCaption(caption);
    // A new caption may clash with the accelerators of its neighbours, so the whole bar is marked
    // again. Drop-downs need no such call, as they are marked each time they open.
    if (OnBar())
        parent_->BarChanged();
}

void TMenuItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (native_->action != nullptr)
        native_->action->setEnabled(enabled);
}

void TMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    if (native_->action != nullptr) {
        // Only a checked item is checkable, so that Qt draws no empty box beside the others.
        native_->action->setCheckable(checked);
        native_->action->setChecked(checked);
    }
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item)
{
    assert(item != nullptr && item->parent_ == nullptr && item->native_->action != nullptr &&
           "TMenuItem::Add: the item is already in a menu, or is a root");
    items_.push_back(item);
    item->parent_ = this;
    if (native_->bar != nullptr) {
        // An item on the bar gets its drop-down even while it has no sub-items.
        item->MakeDropDown();
        native_->bar->addAction(item->native_->action);
        BarChanged();
    } else {
        MakeDropDown();
        native_->menu->addAction(item->native_->action);
    }
}

void TMenuItem::Click()
{
    if (!enabled_ || !OnClick)
        return;
    // The handler may destroy this item, and with it OnClick.
    const TNotifyEvent handler = OnClick;
    handler(this);
}

void TMenuItem::Remove(TMenuItem* item)
{
    std::erase(items_, item);
    item->parent_ = nullptr;
    if (native_->bar != nullptr) {
        native_->bar->removeAction(item->native_->action);
        BarChanged();
    } else if (native_->menu != nullptr) {
        native_->menu->removeAction(item->native_->action);
    }
}

void TMenuItem::MakeDropDown()
{
    // Does nothing on a second call, so Add can call it for each sub-item.
    if (native_->menu != nullptr || native_->action == nullptr)
        return;
    native_->menu = new QMenu();
    native_->menu->setTitle(native_->action->text());
    native_->action->setMenu(native_->menu);
    QObject::connect(native_->menu, &QMenu::aboutToShow, native_->menu, [this] {
        Application->HandleEvent([this] { InsertAccelerators(); });
    });
}

void TMenuItem::ShowCaption(const std::string& caption)
{
    caption_ = caption;
    if (native_->action != nullptr)
        native_->action->setText(NativeText(caption));
    if (native_->menu != nullptr)
        native_->menu->setTitle(NativeText(caption));
}

void TMenuItem::InsertAccelerators()
{
    std::vector<std::string> captions;
    captions.reserve(items_.size());
    for (const TMenuItem* item : items_)
        captions.push_back(item->caption_);
    // The qualified name reaches the free function, which this member hides. Its result is read by
    // index, one text for each caption in the same order.
    const std::vector<std::string> marked = ::InsertAccelerators(captions);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (marked[i] != captions[i])
            items_[i]->ShowCaption(marked[i]);
}

void TMenuItem::BarChanged()
{
    // Until a form shows the bar, items are added without marking; Built() then does it once for
    // all of them.
    if (native_->built && native_->bar != nullptr)
        InsertAccelerators();
}

bool TMenuItem::OnBar() const
{
    return parent_ != nullptr && parent_->native_->bar != nullptr;
}
