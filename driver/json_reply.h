#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "web/server.h"

namespace driver {

// A JSON answer of the phone interface.
web::HttpResponse jsonReply(web::http::status status, unsigned version, boost::json::value body);
// A refusal the phone shows as it is: {"message": ...}.
web::HttpResponse messageReply(web::http::status status, unsigned version, std::string message);

// The request's body as a JSON object; nullopt when it is not one.
std::optional<boost::json::object> bodyObject(const web::HttpRequest& request);

// Field readers that accept only the expected kind of value.
std::optional<std::string> textField(const boost::json::object& body, std::string_view name);
std::optional<std::int64_t> integerField(const boost::json::object& body, std::string_view name);

}  // namespace driver
