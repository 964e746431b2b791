#pragma once

#include "shell/empty_list_frame.h"

namespace shell {

// An empty screen kept for a future cash desk module.
class Tframe_kassa : public EmptyListFrame {
public:
    explicit Tframe_kassa(web::Component& parent);
};

}  // namespace shell
