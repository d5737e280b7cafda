#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classes.h"

class TMainMenu;

// One entry of a menu: a command, or (with sub-items) a drop-down. The caption is stored as the
// program set it plus the accelerator markers ("&") that the menu inserts by itself; "&&" is a
// literal ampersand.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    // Destroys the sub-items still attached, then leaves the parent item.
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // A checked item shows a check mark.
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(items_.size()); }
    // The sub-item at index; EListError(index) outside 0..Count()-1.
    TMenuItem* Items(int index) const;
    // Appends item, which must not have a parent yet, as the last sub-item.
    void Add(TMenuItem* item);
    TMenuItem* Parent() const { return parent_; }

    // What choosing the item does: OnClick(this), when the item is enabled and has one.
    void Click();

private:
    friend class TMainMenu;
    friend class NativeAccess;
    struct Native;

    TMenuItem(TComponent* owner, TMainMenu& menu);

    void Remove(TMenuItem* item);
    void MakeDropDown();
    void ShowCaption(const std::string& caption);
    void InsertAccelerators();
    void BarChanged();
    bool OnBar() const;

    std::string caption_;
    bool enabled_ = true;
    bool checked_ = false;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    std::unique_ptr<Native> native_;
};

// The menu bar of a form: the sub-items of its root item are the bar's items.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    TMenuItem* Items() const { return root_.get(); }

private:
    friend class TForm;
    friend class TMenuItem;
    friend class NativeAccess;
    struct Native;

    // The form has put the bar on screen: from now on its captions carry accelerators.
    void Built();

    std::unique_ptr<Native> native_;
    std::unique_ptr<TMenuItem> root_;
};
