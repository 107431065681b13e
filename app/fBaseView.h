#pragma once

#include "fBaseForm.h"

// The base of the three views: their layouts live in the views' folder of the store.
class TBaseView : public TBaseForm {
public:
    using TBaseForm::TBaseForm;

protected:
    void SetupForm() override;
};
