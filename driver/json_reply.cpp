/*
 * Builds the phone interface's JSON answers and reads its request bodies. Both reply functions end
 * in jsonReply(), which serializes the value and sets the content type. For input, bodyObject()
 * comes first and the field readers then take single fields from its result; malformed input gives
 * nullopt instead of a parse exception.
 */
#include "driver/json_reply.h"

namespace driver {

namespace json = boost::json;

web::HttpResponse jsonReply(web::http::status status, unsigned version, json::value body) {
    return web::textResponse(status, version, json::serialize(body),
                             "application/json; charset=utf-8");
}

web::HttpResponse messageReply(web::http::status status, unsigned version, std::string message) {
    return jsonReply(status, version, json::object{{"message", std::move(message)}});
}

std::optional<json::object> bodyObject(const web::HttpRequest& request) {
    boost::system::error_code error;
    json::value body = json::parse(request.body(), error);
    if (error || !body.is_object()) {
        return std::nullopt;
    }
    return std::move(body.get_object());
}

std::optional<std::string> textField(const json::object& body, std::string_view name) {
    const json::value* value = body.if_contains(name);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return std::string(value->get_string());
}

// A missing field, a string, a fraction and 5.0 (parsed as a double) all give nullopt, and so does
// a number above INT64_MAX, which the result could not hold.
std::optional<std::int64_t> integerField(const json::object& body, std::string_view name) {
    const json::value* value = body.if_contains(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_int64()) {
        return value->get_int64();
    }
    if (value->is_uint64() && value->get_uint64() <= INT64_MAX) {
        return static_cast<std::int64_t>(value->get_uint64());
    }
    return std::nullopt;
}

}  // namespace driver
