#pragma once

#include <QObject>

class QWidget;

// Puts a top-level window's frame at the screen's top-left corner and keeps
// it there until the window manager has framed and placed the window: a
// move made right after showing only knows the client area, and a manager
// that adds a title bar would otherwise leave the frame partly off screen.
// Once the frame sits at the corner the window is the user's to move.
class CornerPlacement : public QObject {
public:
    static void apply(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CornerPlacement(QWidget* window);
    bool settle();

    QWidget* window_;
    int movesLeft_ = 8;
};
