#pragma once

// Splices applied to a query's text: the hourglass shows while the text changes and the
// query reopens, and the previous cursor is back on every path out, failures included. A
// failing reopen propagates; the query then keeps its new text, closed.

#include "framework/StatementText.h"

#include <string_view>

namespace norva::db {
class Query;
}

namespace norva::framework {

// Order splice on the query's text, then reopens it. Parameter values survive, since every
// parameter name survives the splice.
void sortQuery(db::Query& query, OrderSplice kind, std::string_view field,
               SortOrder order = SortOrder::None);

// Search splice on the query's text, then reopens it.
void searchQuery(db::Query& query, std::string_view columnExpression, std::string_view predicate);

} // namespace norva::framework
