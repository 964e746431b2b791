/*
 * Turns column descriptions into the JSON the browser draws and passes presses of action buttons
 * to onAction. The constructor sets empty columns and rows, so both properties exist before the
 * program fills them. A press comes back as a button id and a row index, while other events go to
 * the base class.
 */
#include "web/controls/grid.h"

namespace web {

Grid::Grid(Component& parent) : Component(parent, "grid") {
    setColumns({});
    setRows({});
}

void Grid::setColumns(std::vector<GridColumn> columns) {
    boost::json::array list;
    for (const auto& column : columns) {
        // A data column has no actions and gets an empty array here, so column objects have the
        // same four keys.
        boost::json::array actions;
        for (const auto& action : column.actions) {
            actions.push_back(boost::json::object{
                {"id", action.id}, {"icon", action.icon}, {"hint", action.hint}});
        }
        list.push_back(boost::json::object{{"field", column.field},
                                           {"title", column.title},
                                           {"width", column.width},
                                           {"actions", std::move(actions)}});
    }
    set("columns", std::move(list));
}

void Grid::handleEvent(std::string_view name, const boost::json::object& params) {
    if (name != "action") {
        Component::handleEvent(name, params);
        return;
    }
    const auto button = static_cast<int>(intParam(params, "button"));
    const auto row = static_cast<int>(intParam(params, "row"));
    if (onAction) {
        onAction(button, row);
    }
}

}  // namespace web
