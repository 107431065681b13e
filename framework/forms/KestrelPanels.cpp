/*
 * Draws a panel with optional frame, background and caption, and builds on it a container that
 * shows one form at a time. The panel's setters store a value and ask for a repaint; painting and
 * form placement both take their area from ClientRect. A request to the container first releases
 * the current form, which may refuse, then takes a matching form from the cache or creates one and
 * fits it in. Requests may be delayed, and a serial number lets only the newest delayed one run.
 */
#include "KestrelPanels.h"

#include "KestrelUtils.h"

#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <typeinfo>

namespace {

constexpr int DefaultWidth = 185;
constexpr int DefaultHeight = 41;

}  // namespace

TKestrelPanel::TKestrelPanel(QWidget* AOwner) : QWidget(AOwner) {
    resize(DefaultWidth, DefaultHeight);
}

void TKestrelPanel::SetCaption(const QString& Value) {
    FCaption = Value;
    update();
}

void TKestrelPanel::SetAlignment(Qt::Alignment Value) {
    FAlignment = Value;
    update();
}

QColor TKestrelPanel::FrameColor() const {
    // An invalid colour means none was set; the frame then follows the palette's text colour.
    return FFrameColor.isValid() ? FFrameColor : palette().color(QPalette::WindowText);
}

void TKestrelPanel::SetFrameColor(const QColor& Value) {
    FFrameColor = Value;
    update();
}

void TKestrelPanel::SetShowFrame(bool Value) {
    FShowFrame = Value;
    update();
}

void TKestrelPanel::SetGradient(const TKestrelGradient& Value) {
    FGradient = Value;
    update();
}

void TKestrelPanel::SetBorderMargins(const QMargins& Value) {
    FBorderMargins = Value;
    update();
}

void TKestrelPanel::SetParentBackground(bool Value) {
    FParentBackground = Value;
    update();
}

QRect TKestrelPanel::ClientRect() const {
    const QRect Inside = rect().marginsRemoved(FBorderMargins);
    // The margins come off first, then one pixel per side for the frame: 185 x 41 without margins
    // leaves 183 x 39 starting at (1, 1).
    return FShowFrame ? Inside.adjusted(1, 1, -1, -1) : Inside;
}

void TKestrelPanel::paintEvent(QPaintEvent* /*Event*/) {
    QPainter Painter(this);
    const QRect Area = ClientRect();
    if (FShowFrame) {
        Painter.setPen(FrameColor());
        Painter.setBrush(Qt::NoBrush);
        // A one-pixel pen makes an outline one pixel wider and higher than its rectangle. An area
        // of 183 x 39 is therefore widened only to the left and top, to 184 x 40, and the outline
        // covers 185 x 41.
        Painter.drawRect(Area.adjusted(-1, -1, 0, 0));
    }
    // With the parent's background nothing is filled, so what lies behind stays visible.
    if (!FParentBackground) {
        Fill(Painter, Area);
    }
    if (!FCaption.isEmpty()) {
        const int LineHeight = fontMetrics().boundingRect(u'W').height();
        // Centres one text line: in an area 39 high from y = 1, a line of 11 starts at 1 + (39 -
        // 11) / 2 = 15.
        const QRect Line(Area.left(), Area.top() + (Area.height() - LineHeight) / 2, Area.width(),
                         LineHeight);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(
            Line,
            static_cast<int>((FAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine),
            FCaption);
    }
}

void TKestrelPanel::Fill(QPainter& Painter, const QRect& Area) const {
    if (!FGradient.Enabled) {
        Painter.fillRect(Area, palette().color(QPalette::Window));
        return;
    }
    const bool Vertical = FGradient.Style == TKestrelGradientStyle::gsVertical;
    // The gradient runs along one edge of the area, from top to bottom or from left to right.
    QLinearGradient Gradient(Area.topLeft(), Vertical ? Area.bottomLeft() : Area.topRight());
    Gradient.setColorAt(0, FGradient.ColorBegin);
    Gradient.setColorAt(
        1, FGradient.ColorEnd.isValid() ? FGradient.ColorEnd : palette().color(QPalette::Button));
    Painter.fillRect(Area, Gradient);
}

TKestrelFormContainer::TKestrelFormContainer(QWidget* AOwner) : TKestrelPanel(AOwner) {}

// The forms are freed while the container is whole, so they save their layouts.
TKestrelFormContainer::~TKestrelFormContainer() {
    FEmbeddedForm.reset();
    FCache.clear();
}

void TKestrelFormContainer::SetEmbeddedCached(bool Value) {
    FEmbeddedCached = Value;
    ClearEmbeddedCache();
}

void TKestrelFormContainer::CreateEmbeddedForm(const std::optional<TKestrelFormClass>& AClass,
                                               bool DelayCreation, bool ShowForm) {
    // A form that already fits the class is kept as it is, and ShowForm is not applied to it.
    if (AClass && FEmbeddedForm && AClass->IsInstance(*FEmbeddedForm)) {
        return;
    }
    // Each request that gets here outdates those still queued, even if it runs at once. With 4 and
    // 5 queued, the call for 4 finds the serial at 5 and does nothing.
    const quint64 Serial = ++FRequestSerial;
    if (!DelayCreation) {
        HandleEmbedRequest(AClass, ShowForm);
        return;
    }
    // The queued call runs from the event loop, so the calling code finishes before the current
    // form is released. With this as its context it is dropped if the container is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this, Serial, AClass, ShowForm] {
            if (Serial == FRequestSerial) {
                HandleEmbedRequest(AClass, ShowForm);
            }
        },
        Qt::QueuedConnection);
}

bool TKestrelFormContainer::FreeEmbeddedForm() {
    // The form is asked for consent only when FEmbeddedCloseQuery is on. If it refuses, it stays
    // embedded and the result is false.
    if (FEmbeddedForm && (!FEmbeddedCloseQuery || FEmbeddedForm->CloseQuery())) {
        if (FEmbeddedCached && FEmbeddedForm->CacheQuery()) {
            // A cached form is hidden but remains a child of the container.
            FEmbeddedForm->hide();
            AddToCache(std::move(FEmbeddedForm));
        } else {
            FEmbeddedForm.reset();
        }
    }
    return !FEmbeddedForm;
}

TKestrelOwnedForm TKestrelFormContainer::ExtractEmbeddedForm() {
    TKestrelOwnedForm Form = std::move(FEmbeddedForm);
    if (Form) {
        Form->hide();
        // The caller now owns the form; cutting the parent keeps the container from deleting it as
        // a child. The form is neither asked to close nor cached.
        Form->setParent(nullptr);
    }
    return Form;
}

void TKestrelFormContainer::resizeEvent(QResizeEvent* Event) {
    TKestrelPanel::resizeEvent(Event);
    if (FEmbeddedForm) {
        FEmbeddedForm->setGeometry(ClientRect());
    }
}

void TKestrelFormContainer::HandleEmbedRequest(const std::optional<TKestrelFormClass>& AClass,
                                               bool ShowForm) {
    const TKestrelWaitCursorScope WaitCursor;
    // The current form goes first, and its refusal cancels the request. Without a class the
    // request is done once the container is empty.
    if (!FreeEmbeddedForm() || !AClass) {
        return;
    }
    TKestrelOwnedForm Form = TakeFromCache(AClass->Type);
    if (!Form) {
        Form.reset(AClass->Create(this));
    }
    Embed(std::move(Form), ShowForm);
}

void TKestrelFormContainer::Embed(TKestrelOwnedForm Form, bool ShowForm) {
    // Setting the parent makes the form a plain child and hides it, so it appears only through
    // show() below. The geometry follows because it is relative to the new parent.
    Form->setParent(this, Qt::Widget);
    Form->setGeometry(ClientRect());
    FEmbeddedForm = std::move(Form);
    if (ShowForm) {
        FEmbeddedForm->show();
    }
}

TKestrelOwnedForm TKestrelFormContainer::TakeFromCache(std::type_index Type) {
    // Compares the form's actual type exactly, so a form of a derived class does not match. Every
    // entry is dereferenced, so the cache must hold no null forms.
    const auto Found = std::find_if(FCache.begin(), FCache.end(),
                                    [Type](const TKestrelOwnedForm& Form) { return typeid(*Form) == Type; });
    if (Found == FCache.end()) {
        return nullptr;
    }
    // The form is moved out before its entry is erased, as erasing would destroy it.
    TKestrelOwnedForm Form = std::move(*Found);
    FCache.erase(Found);
    return Form;
}

void TKestrelFormContainer::AddToCache(TKestrelOwnedForm Form) {
    FCache.push_back(std::move(Form));
}
