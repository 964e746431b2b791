#pragma once

#include "dataview/reference_list_frame.h"

// The user types register ("тип пользователя"): the roles and the modules each may open.
class Tframe_rolelist : public dataview::ReferenceListFrame {
public:
    explicit Tframe_rolelist(web::Component& owner);

private:
    void openEditor(std::optional<int> id) override;
};
