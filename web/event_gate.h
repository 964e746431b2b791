#pragma once

#include <optional>
#include <string_view>

namespace web {

class Component;
class Session;

// Why an event from the browser may not reach `target`: the user cannot act on the control,
// so the request is stale (it raced a change on the server) or forged. Checked once for
// every event, before any handler runs:
//   - "hidden": the control or one of its ancestors is hidden;
//   - "disabled": the control or one of its ancestors is disabled;
//   - "read-only": a value change for a read-only control;
//   - "outside the modal form": a modal form is open and the control is not on it (timers
//     keep ticking on the forms below).
// Ancestors are taken as the browser draws them (Session::displayParent). nullopt: the
// event may run.
std::optional<std::string_view> eventRefusal(const Session& session, const Component& target,
                                             std::string_view event);

}  // namespace web
