/*
 * Keeps a window's frame rectangle, show state and linked component properties in a store, and
 * tells a form when focus moves to it or into it. Placement is read and written as a frame
 * rectangle, while Qt positions the client area, so both directions go through the frame margins.
 * Storage methods do nothing while the store is missing or inactive. Placement also needs its own
 * switch and a key, and linked properties need theirs.
 */
#include "KestrelForms.h"

#include "KestrelStrUtils.h"

#include <QApplication>
#include <QTimer>

namespace {

constexpr int ShowNormal = 1;
constexpr int ShowMinimized = 2;
constexpr int ShowMaximized = 3;

// Minimised is tested first, so a window that is both minimised and maximised gives 2 and comes
// back minimised only. Full screen alone gives 1.
int ShowCmdOf(Qt::WindowStates States) {
    if (States & Qt::WindowMinimized) {
        return ShowMinimized;
    }
    return States & Qt::WindowMaximized ? ShowMaximized : ShowNormal;
}

Qt::WindowStates StatesOf(int ShowCmd) {
    switch (ShowCmd) {
        case ShowMinimized:
            return Qt::WindowMinimized;
        case ShowMaximized:
            return Qt::WindowMaximized;
        // The number comes from the store and may be anything: 0 or 7 opens the window as normal.
        default:
            return Qt::WindowNoState;
    }
}

// The frame around the client area; none before the window system has framed the window.
QMargins FrameMargins(const QWidget& Window) {
    const QRect Frame = Window.frameGeometry();
    const QRect Client = Window.geometry();
    // With the frame at (100, 100) and the client at (104, 130), the left margin is 4 and the top
    // margin 30.
    return {Client.left() - Frame.left(), Client.top() - Frame.top(), Frame.right() - Client.right(),
            Frame.bottom() - Client.bottom()};
}

// A fixed size is a minimum equal to the maximum, as setFixedSize leaves it.
bool IsSizeable(const QWidget& Window) {
    return Window.minimumSize() != Window.maximumSize();
}

// isAncestorOf does not count the form itself, hence the separate test, and it stops at window
// borders, so a control in a dialog owned by the form is not inside.
bool IsInside(const QWidget& Form, const QWidget* Control) {
    return Control && (Control == &Form || Form.isAncestorOf(Control));
}

// These names are the keys of placements already stored; renaming one makes its old values
// unreachable.
const QString FormLeft = QStringLiteral("FormLeft");
const QString FormTop = QStringLiteral("FormTop");
const QString FormRight = QStringLiteral("FormRight");
const QString FormBottom = QStringLiteral("FormBottom");
const QString FormState = QStringLiteral("FormState");

// The window manager frames a new window some time after it is shown, and tells no event about it:
// until then the frame is unknown and a frame rectangle cannot be turned into the client rectangle.
// This looks a few times a second and puts the client where the frame rectangle says once the
// frame is known; a window manager that draws no frame leaves the frame as the client area.
class TFrameFit : public QObject {
public:
    // The window is the parent, so this object is deleted with it and the FWindow reference cannot
    // outlive it.
    TFrameFit(QWidget& AWindow, const QRect& AFrame) : QObject(&AWindow), FWindow(AWindow), FFrame(AFrame) {
        connect(&FPoll, &QTimer::timeout, this, &TFrameFit::Look);
        FPoll.start(PollMs);
    }

private:
    static constexpr int PollMs = 50;
    // 60 looks, 50 ms apart, end the wait after about 3 seconds.
    static constexpr int Polls = 60;

    void Look() {
        const QMargins Frame = FrameMargins(FWindow);
        if (!Frame.isNull() && !(FWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            FWindow.setGeometry(FFrame.marginsRemoved(Frame));
        }
        if (!Frame.isNull() || ++FCount >= Polls) {
            // deleteLater acts only when control returns to the event loop; stopping the timer
            // first keeps Look from running again before that.
            FPoll.stop();
            deleteLater();
        }
    }

    QWidget& FWindow;
    const QRect FFrame;
    QTimer FPoll;
    int FCount = 0;
};

}  // namespace

TKestrelWindowPlacement KestrelGetWindowPlacement(const QWidget& Window) {
    // In these states geometry() is not the normal position, so normalGeometry() is taken instead.
    const QRect Normal =
        Window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)
            ? Window.normalGeometry()
            : Window.geometry();
    return {Normal.marginsAdded(FrameMargins(Window)), ShowCmdOf(Window.windowState())};
}

void KestrelSetWindowPlacement(QWidget& Window, const TKestrelWindowPlacement& Placement) {
    // The state is cleared first and set last, so that the rectangle is applied to a normal window
    // and is what it returns to after being maximised.
    Window.setWindowState(Qt::WindowNoState);
    const QMargins Frame = FrameMargins(Window);
    Window.setGeometry(Placement.NormalPosition.marginsRemoved(Frame));
    // Child widgets and frameless windows have no frame to wait for.
    if (Frame.isNull() && Window.isWindow() && !(Window.windowFlags() & Qt::FramelessWindowHint)) {
        new TFrameFit(Window, Placement.NormalPosition);
    }
    Window.setWindowState(StatesOf(Placement.ShowCmd));
}

// A key of nothing but slashes becomes empty, which turns placement storage off.
void TKestrelFormStorage::SetStorageKey(const QString& Value) {
    FStorageKey = TrimChars(Value, QStringLiteral("\\/"));
}

void TKestrelFormStorage::RestorePlacement(QWidget& Window) const {
    if (!CanStorePlacement()) {
        return;
    }
    TKestrelWindowPlacement Placement = KestrelGetWindowPlacement(Window);
    const QRect Current = Placement.NormalPosition;
    const int Left = FStorage->ReadInteger(FStorageKey, FormLeft, Current.left());
    const int Top = FStorage->ReadInteger(FStorageKey, FormTop, Current.top());
    // Right and Bottom are exclusive here: Left 200 and width 808 give 1008. A window of fixed
    // size keeps these values and only moves.
    int Right = Current.width() + Left;
    int Bottom = Current.height() + Top;
    if (IsSizeable(Window)) {
        Right = FStorage->ReadInteger(FStorageKey, FormRight, Right);
        Bottom = FStorage->ReadInteger(FStorageKey, FormBottom, Bottom);
    }
    Placement.ShowCmd = FStorage->ReadInteger(FStorageKey, FormState, Placement.ShowCmd);
    // The stored right and bottom edges are exclusive, as the window system's rectangles are.
    Placement.NormalPosition = QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
    KestrelSetWindowPlacement(Window, Placement);
}

void TKestrelFormStorage::SavePlacement(const QWidget& Window) const {
    if (!CanStorePlacement()) {
        return;
    }
    const TKestrelWindowPlacement Placement = KestrelGetWindowPlacement(Window);
    const QRect& Rect = Placement.NormalPosition;
    FStorage->WriteInteger(FStorageKey, FormLeft, Rect.left());
    FStorage->WriteInteger(FStorageKey, FormTop, Rect.top());
    // QRect::right() is one less than left plus width: for left 100 and width 808 it is 907, but
    // 908 is stored, matching the subtraction in RestorePlacement.
    FStorage->WriteInteger(FStorageKey, FormRight, Rect.left() + Rect.width());
    FStorage->WriteInteger(FStorageKey, FormBottom, Rect.top() + Rect.height());
    FStorage->WriteInteger(FStorageKey, FormState, Placement.ShowCmd);
}

template <class TVisit>
void TKestrelFormStorage::ForEachLink(TVisit Visit) const {
    if (!FStoreComponents) {
        return;
    }
    for (int I = 0; I < FStorageLinks.Count(); ++I) {
        const TKestrelComponentLink& Link = FStorageLinks.Items(I);
        // A link without a component has nothing to read or write.
        if (!Link.Component()) {
            continue;
        }
        for (int J = 0; J < Link.Properties().Count(); ++J) {
            const TKestrelPropertyLink& Property = Link.Properties().Items(J);
            Visit(JoinWithSeparator(FStorageKey, Property.StoredKey(), QStringLiteral("\\")), Property,
                  Link.Component());
        }
    }
}

void TKestrelFormStorage::LoadProperties(QObject* Sender) const {
    if (!IsActive()) {
        return;
    }
    ForEachLink([this](const QString& Key, const TKestrelPropertyLink& Property, QObject* Component) {
        FStorage->ReadProperty(Key, Property.StoredName(), Component, Property.Path());
    });
    // Called after the linked properties are read, and also when component storage is off, since
    // only ForEachLink checks that switch.
    if (FOnLoadProperties) {
        FOnLoadProperties(Sender);
    }
}

void TKestrelFormStorage::SaveProperties(QObject* Sender) const {
    if (!IsActive()) {
        return;
    }
    ForEachLink([this](const QString& Key, const TKestrelPropertyLink& Property, QObject* Component) {
        FStorage->WriteProperty(Key, Property.StoredName(), Component, Property.Path());
    });
    if (FOnSaveProperties) {
        FOnSaveProperties(Sender);
    }
}

TKestrelForm::TKestrelForm(QWidget* AOwner)
    : TKestrelFormLifecycle<QWidget>(AOwner),
      FFocusConnection(connect(qApp, &QApplication::focusChanged, this, &TKestrelForm::Handle_FocusChanged)) {
}

// The focus moves while the widget part is taken down; by then this part is gone.
TKestrelForm::~TKestrelForm() {
    disconnect(FFocusConnection);
}

// The answer is yes unless a handler clears the flag, which it receives by reference.
bool TKestrelForm::CacheQuery() {
    bool MayCache = true;
    if (FOnCacheQuery) {
        FOnCacheQuery(this, MayCache);
    }
    return MayCache;
}

// The signal covers the whole application, so moves to other windows are filtered out; Now is null
// when no widget has the focus, and then nothing is reported.
void TKestrelForm::Handle_FocusChanged(QWidget* /*Old*/, QWidget* Now) {
    if (FOnFocusChanged && IsInside(*this, Now)) {
        FOnFocusChanged(this, Now);
    }
}
