// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spritesheetwindow.h"

#include "app/cornerplacement.h"
#include "app/eventhook.h"
#include "app/mainwindow.h"
#include "app/resizewindow.h"
#include "editor/screenfit.h"
#include "slicer/boxnavigation.h"
#include "slicer/zoom.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>

namespace {

// The widget's rectangle in screen coordinates, so that widgets in different windows can be
// compared.
QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

// The label starts without a parent and is then handed to frame_, a scroll area that is a tool
// window of the main window; the label is the sheet drawn inside it.
SpritesheetWindow::SpritesheetWindow(MainWindow* mainWindow, const QPixmap& pixmap)
    : QLabel(nullptr), mainWindow_(mainWindow)
{
    frame_ = new QScrollArea(mainWindow);
    frame_->setWindowFlags(Qt::Tool);
    frame_->setWindowTitle(QStringLiteral("Sprite Selector"));
    frame_->setFrameShape(QFrame::NoFrame);
    frame_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The keys go to the sheet, which takes the focus with the window.
    frame_->setFocusPolicy(Qt::NoFocus);
    frame_->setFocusProxy(this);
    setFocusPolicy(Qt::StrongFocus);
    // Closing the window by its title bar closes the zoom window too.
    new EventHook(frame_, [this](QEvent* event) {
        // The hook only watches: returning false lets the frame close as usual. w is checked
        // because the hook is installed before the zoom window is created.
        if (event->type() == QEvent::Close && w)
            w->close();
        return false;
    });
    w = new ResizeWindow(this);
    // Holds the slider's step; resizeWindow compares new slider values against it.
    scalingFactor = zoom::startStep;
    // The unscaled pixmap is kept so that every zoom step is sized from the original, not from the
    // last scaled size.
    skinImgTrue = pixmap;
    const QSize size = zoom::scaledSize(pixmap.size(), scalingFactor);
    setFixedWidth(size.width());
    setFixedHeight(size.height());
    setPixmap(pixmap);
    // The label stretches its pixmap to the fixed size set above.
    setScaledContents(true);
    setWindowTitle(QStringLiteral("Sprite Selector"));
    frame_->setWidget(this);
    // Until built_ is set, setVisible changes only the label and leaves the frame alone.
    built_ = true;
    place();
    // The two windows do not overlap: the zoom window is not sent below the
    // others, where without a window manager the main window would hide it.
    w->show();
}

QScrollArea* SpritesheetWindow::frame() const
{
    return frame_;
}

void SpritesheetWindow::setVisible(bool visible)
{
    QLabel::setVisible(visible);
    // Showing or hiding the sheet shows or hides its scroll window too, since the label is only
    // seen inside it.
    if (built_ && frame_)
        frame_->setVisible(visible);
}

QSize SpritesheetWindow::frameSizeWithin(const QRect& space, const QMargins& decorations) const
{
    // The vertical scroll bar's width in the frame's style, passed to screenfit::scrolledSize with
    // the room left in the space once the decorations are taken off.
    const int extent = frame_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                    frame_->verticalScrollBar());
    return screenfit::scrolledSize(size(), screenfit::room(space, decorations), extent);
}

void SpritesheetWindow::place()
{
    const QRect available = mainWindow_->screen()->availableGeometry();
    // Sizes use a guessed window frame here because the windows are not yet shown when this runs
    // from the constructor, so their real frames are not known.
    const QMargins guess = screenfit::guessedFrame;
    // adjustSize first, so that the zoom window's geometry follows its layout before it is
    // measured.
    w->adjustSize();
    const QSize zoomSize = w->geometry().size().grownBy(guess);
    const QSize sheetSize = frameSizeWithin(available, guess).grownBy(guess);
    // The zoom window is stacked above the sheet: the width is the wider of the two and the
    // heights are added. Example: a sheet of 400x300 and a zoom window of 200x80 want 400x380.
    const QSize wanted(qMax(sheetSize.width(), zoomSize.width()),
                       sheetSize.height() + zoomSize.height());
    // At least as wide as the zoom window and three times its height.
    const QSize minimum(zoomSize.width(), zoomSize.height() * 3);
    // screenfit::toolArea gets the main window's frame and the Process Skin button and menu bar
    // rectangles, all in screen coordinates, to choose where the area goes relative to them.
    const QRect area = screenfit::toolArea(available, mainWindow_->frameGeometry(),
                                           globalRect(mainWindow_->processSkinButton),
                                           globalRect(mainWindow_->menuBar()), wanted, minimum);
    // The zoom window at the top of the space, the sheet below it, as large
    // as the space leaves it.
    placeFrameAt(w, area.topLeft());
    // What is left of the area under the zoom window; for example, an area 600 high with a zoom
    // window 80 high leaves 520.
    const QRect below(area.left(), area.top() + zoomSize.height(), area.width(),
                      area.height() - zoomSize.height());
    // The frame gets a fixed size that fits that space, scroll bars included, and is placed at its
    // top left corner.
    frame_->setFixedSize(frameSizeWithin(below, guess));
    placeFrameAt(frame_, below.topLeft());
}

void SpritesheetWindow::resizeWindow(int i)
{
    // An unchanged step leaves both the size and the scroll position as they are.
    if (i == scalingFactor)
        return;
    scalingFactor = i;
    const QSize size = zoom::scaledSize(skinImgTrue.size(), i);
    setFixedWidth(size.width());
    setFixedHeight(size.height());
    w->size->setText(zoom::label(i));
    // The label is resized and relabelled even without a frame; only the frame's sizing needs one.
    if (!frame_)
        return;
    // The window keeps its corner and takes the room below and right of it.
    const QRect available = mainWindow_->screen()->availableGeometry();
    const bool shown = frame_->isVisible();
    const QRect outer = shown ? frame_->frameGeometry() : frame_->geometry();
    // For a shown window, the real decorations are measured as the gap on each side between its
    // outer frame geometry and its inner geometry; a hidden window falls back on the guess.
    const QMargins decorations = shown ? QMargins(frame_->geometry().left() - outer.left(),
                                                  frame_->geometry().top() - outer.top(),
                                                  outer.right() - frame_->geometry().right(),
                                                  outer.bottom() - frame_->geometry().bottom())
                                       : screenfit::guessedFrame;
    frame_->setFixedSize(
        frameSizeWithin(QRect(outer.topLeft(), available.bottomRight()), decorations));
    const QRect box = highlightRect();
    // After the zoom, the highlighted box's centre is scrolled back into view.
    if (!box.isEmpty())
        frame_->ensureVisible(box.center().x(), box.center().y());
}

QRect SpritesheetWindow::highlightRect() const
{
    // No highlight, or an index past the current boxes, gives an empty rectangle, which callers
    // take as nothing to draw or scroll to.
    if (highlighted < 0 || highlighted >= mainWindow_->boundingBoxes.size())
        return QRect();
    const ::Box& box = mainWindow_->boundingBoxes[highlighted];
    // maxX and maxY are inclusive, so the far corner is taken at maxX + 1 and maxY + 1 before
    // scaling; the result is then widened on every side for the outline drawn in paintEvent.
    return QRect(zoom::shownPosition(QPoint(box.minX, box.minY), scalingFactor),
                 zoom::shownPosition(QPoint(box.maxX + 1, box.maxY + 1), scalingFactor))
        .adjusted(-2, -2, 1, 1);
}

void SpritesheetWindow::mousePressEvent(QMouseEvent* event)
{
    // Clicks go to the main window's windowGetPixel; the Enter and Space keys below send a built
    // press through the same call.
    mainWindow_->windowGetPixel(event);
}

void SpritesheetWindow::keyPressEvent(QKeyEvent* event)
{
    using boxnavigation::Move;
    const QList<::Box>& boxes = mainWindow_->boundingBoxes;
    // The arrow keys set a move and go on to the code after the switch; every other key returns
    // inside it.
    std::optional<Move> move;
    switch (event->key()) {
    case Qt::Key_Right: move = Move::Next; break;
    case Qt::Key_Left: move = Move::Previous; break;
    case Qt::Key_Down: move = Move::RowBelow; break;
    case Qt::Key_Up: move = Move::RowAbove; break;
    // Enter, Return and Space act as a left click at the point that boxnavigation::pressPoint
    // picks for the highlighted box at the current zoom; with no valid highlight they do nothing.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (highlighted >= 0 && highlighted < boxes.size()) {
            const QPoint at = boxnavigation::pressPoint(boxes[highlighted], scalingFactor);
            QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            mainWindow_->windowGetPixel(&press);
        }
        return;
    case Qt::Key_Plus:
    // Plus or Equal and Minus set the slider directly, which resizes the sheet through the
    // valueChanged connection; setValue keeps the value within the slider's range.
    case Qt::Key_Equal: w->sizeSlider->setValue(w->sizeSlider->value() + 1); return;
    case Qt::Key_Minus: w->sizeSlider->setValue(w->sizeSlider->value() - 1); return;
    // Other keys go to QLabel's own handling.
    default: QLabel::keyPressEvent(event); return;
    }
    // boxnavigation::moved gives the new index from the current one and the move, and the repaint
    // moves the outline.
    highlighted = boxnavigation::moved(boxes, highlighted, *move);
    update();
    const QRect shown = highlightRect();
    if (frame_ && !shown.isEmpty())
        frame_->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + 8,
                              shown.height() / 2 + 8);
}

void SpritesheetWindow::paintEvent(QPaintEvent* event)
{
    // To scale its contents, a label keeps a copy of the pixmap converted
    // for drawing, as large as the sheet, even when the scale is 1. At that
    // zoom the sheet is drawn as it is: the same pixels, without the copy.
    const QPixmap shown = pixmap(Qt::ReturnByValue);
    // The direct draw happens only when the pixmap already has the label's size at a device pixel
    // ratio of 1; in every other case QLabel scales it.
    if (!shown.isNull() && shown.size() == contentsRect().size()
        && shown.devicePixelRatio() == 1.0) {
        QPainter painter(this);
        painter.drawPixmap(contentsRect().topLeft(), shown);
    } else {
        QLabel::paintEvent(event);
    }
    // A second painter is opened once the first has gone, so the marks and the highlight are drawn
    // over the sheet on either path.
    QPainter painter(this);
    paintPickMarks(painter);
    const QRect box = highlightRect();
    if (!box.isEmpty()) {
        painter.setPen(QPen(QColor(255, 220, 0), 2));
        painter.drawRect(box);
    }
}

void SpritesheetWindow::paintPickMarks(QPainter& painter)
{
    // Marks are keyed by box index, and each box's texts are joined with spaces into one label.
    const QMap<int, QStringList> marks = mainWindow_->pickMarks();
    if (marks.isEmpty())
        return;
    QFont small = painter.font();
    // Text at 80% of the widget font's point size.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    painter.setFont(small);
    const QFontMetrics metrics(small);
    for (auto it = marks.begin(); it != marks.end(); ++it) {
        // Marks for box indexes beyond the current list are skipped.
        if (it.key() >= mainWindow_->boundingBoxes.size())
            continue;
        const ::Box& box = mainWindow_->boundingBoxes[it.key()];
        const QString text = it.value().join(QLatin1Char(' '));
        // Above the box's top left corner, inside the sheet.
        QRect label = metrics.boundingRect(text).adjusted(-2, -1, 2, 1);
        const QPoint corner = zoom::shownPosition(QPoint(box.minX, box.minY), scalingFactor);
        // The label's bottom sits one pixel above the corner; if its top would then be above the
        // sheet, it moves just below the corner. Example: a label 14 high at corner y 5 would
        // start at -9, so its top goes to 6.
        label.moveBottomLeft(corner - QPoint(0, 1));
        if (label.top() < 0)
            label.moveTop(corner.y() + 1);
        // A dark, mostly opaque backdrop keeps the white text readable over any sprite.
        painter.fillRect(label, QColor(20, 20, 20, 200));
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(label, Qt::AlignCenter, text);
    }
}

void SpritesheetWindow::closeEvent(QCloseEvent* event)
{
    // Closing the label itself also closes the zoom window, as closing the frame does through the
    // hook.
    w->close();
    QLabel::closeEvent(event);
}

void SpritesheetWindow::discard()
{
    // The zoom window is a window of its own: hiding the selector leaves it
    // on screen.
    w->hide();
    hide();
    // The label's pixmap and the kept original are dropped, so their memory goes with the
    // discarded sheet.
    clear();
    skinImgTrue = QPixmap();
    transparentSheet.clear();
    // The sheet goes on its own; its window with it.
    if (frame_) {
        // takeWidget removes the label from the scroll area first, so deleting the frame does not
        // delete the label with it.
        frame_->takeWidget();
        // deleteLater waits for the event loop, so a discard called during the frame's own event
        // handling does not delete it mid-event.
        frame_->deleteLater();
    }
}
