#include "pages/output/JodeListCtrl.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace {

// Swallows the left button's presses, releases and double clicks and every move over the rows
// before the list sees them; the release too, as the list tells its parent of a click on it.
class CMouseSwallow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        case QEvent::MouseMove:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

QWidget* CJodeListCtrl::CreateWidget(QWidget* parent)
{
    QWidget* widget = CListCtrl::CreateWidget(parent);
    auto* view = static_cast<QAbstractItemView*>(widget);
    view->viewport()->installEventFilter(new CMouseSwallow(view));
    return widget;
}
