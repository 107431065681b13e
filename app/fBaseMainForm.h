#pragma once

#include "KestrelDxRibbonForm.h"

// The program's main window: a ribbon window that keeps the ribbon's groups in step with the view
// shown and the status bar with the open file.
class TBaseMainForm : public TKestrelDxRibbonForm {
public:
    using TKestrelDxRibbonForm::TKestrelDxRibbonForm;

    virtual void UpdateViewCommands() = 0;
    virtual void UpdateStatusBar() = 0;
};
