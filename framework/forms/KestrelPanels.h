#pragma once

#include "KestrelForms.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

enum class TKestrelGradientStyle { gsVertical, gsHorizontal };

struct TKestrelGradient {
    QColor ColorBegin = Qt::white;
    QColor ColorEnd;  // none: the palette's button face
    bool Enabled = false;
    int Rotation = 0;
    int Shift = 0;
    TKestrelGradientStyle Style = TKestrelGradientStyle::gsVertical;
};

// A panel with an optional frame, gradient and a one-line caption.
class TKestrelPanel : public QWidget {
public:
    explicit TKestrelPanel(QWidget* AOwner = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    // None: the palette's window text.
    QColor FrameColor() const;
    void SetFrameColor(const QColor& Value);
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool Value);
    const TKestrelGradient& Gradient() const { return FGradient; }
    void SetGradient(const TKestrelGradient& Value);
    const QMargins& BorderMargins() const { return FBorderMargins; }
    void SetBorderMargins(const QMargins& Value);
    // Takes the parent's background instead of filling its own.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value);

    // The area inside the border margins and the frame.
    QRect ClientRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Fill(QPainter& Painter, const QRect& Area) const;

    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignCenter;
    QColor FFrameColor;
    bool FShowFrame = false;
    TKestrelGradient FGradient;
    QMargins FBorderMargins;
    bool FParentBackground = false;
};

// A form class as a container asks for it: how to recognise and how to create its forms.
struct TKestrelFormClass {
    std::type_index Type;
    bool (*IsInstance)(const TKestrelForm& Form);
    TKestrelForm* (*Create)(QWidget* AOwner);

    template <class T>
    static TKestrelFormClass Of() {
        return {typeid(T), [](const TKestrelForm& Form) { return dynamic_cast<const T*>(&Form) != nullptr; },
                [](QWidget* AOwner) -> TKestrelForm* { return KestrelCreateForm<T>(AOwner); }};
    }
};

// Shows one form at a time inside the panel. With caching on, forms that agree are hidden and kept
// for the next request of their class instead of being freed.
class TKestrelFormContainer : public TKestrelPanel {
public:
    explicit TKestrelFormContainer(QWidget* AOwner = nullptr);
    ~TKestrelFormContainer() override;

    TKestrelForm* EmbeddedForm() const { return FEmbeddedForm.get(); }
    bool EmbeddedCached() const { return FEmbeddedCached; }
    // Any change empties the cache.
    void SetEmbeddedCached(bool Value);
    bool EmbeddedCloseQuery() const { return FEmbeddedCloseQuery; }
    void SetEmbeddedCloseQuery(bool Value) { FEmbeddedCloseQuery = Value; }
    int CachedCount() const { return static_cast<int>(FCache.size()); }

    // Nothing when the embedded form already is of AClass. A delayed request runs from the event
    // loop and replaces any request still queued; an immediate one runs at once and cancels them too.
    // No class embeds nothing.
    void CreateEmbeddedForm(const std::optional<TKestrelFormClass>& AClass, bool DelayCreation,
                            bool ShowForm);
    template <class T>
    void CreateEmbeddedForm(bool DelayCreation, bool ShowForm) {
        CreateEmbeddedForm(TKestrelFormClass::Of<T>(), DelayCreation, ShowForm);
    }
    // True when no form is embedded afterwards; a form whose close query refuses stays.
    bool FreeEmbeddedForm();
    // Detaches the embedded form (a cached form is never the embedded one) and hands it to the caller.
    TKestrelOwnedForm ExtractEmbeddedForm();
    void ClearEmbeddedCache() { FCache.clear(); }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void HandleEmbedRequest(const std::optional<TKestrelFormClass>& AClass, bool ShowForm);
    void Embed(TKestrelOwnedForm Form, bool ShowForm);
    TKestrelOwnedForm TakeFromCache(std::type_index Type);
    void AddToCache(TKestrelOwnedForm Form);

    TKestrelOwnedForm FEmbeddedForm;
    bool FEmbeddedCached = false;
    bool FEmbeddedCloseQuery = true;
    std::vector<TKestrelOwnedForm> FCache;
    // Only the request with the latest number runs; older queued ones are dropped.
    quint64 FRequestSerial = 0;
};
