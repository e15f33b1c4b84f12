#pragma once

namespace norva::db {

// The kind of data a field or parameter holds. Numbers from the server are Float
// (the driver does not map NUMBER columns to integers).
enum class FieldType { Unknown, String, Float, Integer, DateTime, Blob };

} // namespace norva::db
