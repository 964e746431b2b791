/*
 * Ties the shared register frame to the region editor through the openEditor override.
 */
#pragma once

#include "dataview/reference_list_frame.h"

// The delivery regions register.
class Tframe_regions : public dataview::ReferenceListFrame {
public:
    explicit Tframe_regions(web::Component& owner);

private:
    void openEditor(std::optional<int> id) override;
};
