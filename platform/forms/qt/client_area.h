#pragma once

#include <QWidget>

class QScrollArea;

// The widget a form's controls are placed in, at fixed coordinates. It fills the scroll area's
// viewport and grows beyond it to the controls' extent, so that the scroll area shows scroll bars
// exactly when the window is too small for the controls and never moves them otherwise.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QScrollArea& scrollArea);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The bottom-right corner that the controls reach, from the area's origin.
    QSize extent() const;
    void fit();

    QWidget* viewport_;
};
