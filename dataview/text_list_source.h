#pragma once

#include <string>
#include <vector>

#include "web/data_source.h"

namespace dataview {

// A fixed list of texts as the list of a lookup box: every field of a row is its text, so the
// box both stores and shows the chosen text ("МУЖЧИНА" / "ЖЕНЩИНА").
class TextListSource : public web::DataSource {
public:
    explicit TextListSource(std::vector<std::string> texts) : texts_(std::move(texts)) {}

    bool hasRecord() const override { return false; }
    bool editing() const override { return false; }
    boost::json::value fieldValue(std::string_view) const override { return nullptr; }
    std::string fieldText(std::string_view) const override { return {}; }
    void setFieldValue(std::string_view, const boost::json::value&) override {}

    std::size_t rowCount() const override { return texts_.size(); }
    boost::json::value rowValue(std::size_t row, std::string_view) const override {
        return boost::json::string(texts_.at(row));
    }
    std::string rowText(std::size_t row, std::string_view) const override { return texts_.at(row); }

private:
    std::vector<std::string> texts_;
};

}  // namespace dataview
