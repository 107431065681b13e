#pragma once

// How the framework's lower layers reach the user interface without depending on it. The
// application installs its implementation at start-up; until then nothing is shown.
class TKestrelUi {
public:
    virtual ~TKestrelUi() = default;

    // true: remember the cursor now shown and show the hourglass; false: show the remembered one.
    virtual void SetWaitCursor(bool Waiting);
};

// Installs the application's interface (not owned; none goes back to the silent default).
void SetKestrelUi(TKestrelUi* Ui);
TKestrelUi& KestrelUi();
