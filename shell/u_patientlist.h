#pragma once

#include "shell/empty_list_frame.h"

namespace shell {

// An empty screen, identical to Tframe_kassa.
class Tframe_patients : public EmptyListFrame {
public:
    explicit Tframe_patients(web::Component& parent);
};

}  // namespace shell
