#pragma once

#include "dataview/reference_list_frame.h"

// The drivers register, with the regions each driver serves.
class Tframe_drivers : public dataview::ReferenceListFrame {
public:
    explicit Tframe_drivers(web::Component& owner);

private:
    void openEditor(std::optional<int> id) override;
};
