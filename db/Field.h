#pragma once

#include "db/FieldType.h"
#include "db/Variant.h"

#include <cstdint>
#include <string>

namespace norva::db {

class Query;

// One column of an open query, reading and writing the query's current record. Typed
// getters give 0 (or "") for Null, as data-aware screens expect; setters convert to the
// field's type and need the query in edit or insert state.
class Field {
public:
    Field(Query& dataSet, int index, std::string name, FieldType type, int size);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Query& dataSet() const { return *dataSet_; }
    int index() const { return index_; }
    const std::string& name() const { return name_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }
    bool isBlob() const { return type_ == FieldType::Blob; }

    const Variant& value() const;
    // The value as read from the server (Null on a row not yet written there).
    const Variant& oldValue() const;
    bool isNull() const { return value().isNull(); }

    std::string asString() const { return value().toString(); }
    double asFloat() const;
    std::int64_t asInteger() const;
    double asDateTime() const;

    void setValue(const Variant& value);
    void setAsString(const std::string& text); // on a String field, "" sets Null
    void setAsFloat(double value);
    void setAsInteger(std::int64_t value);
    void setAsDateTime(double dayNumber);
    void clear() { setValue(Variant()); }

    // Text for display: a DateTime with a display format ("HH:NN", "DD/MM/YYYY HH:NN") is
    // written with it; anything else uses the value's text form.
    std::string displayText() const;
    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
    // Kept for the edit controls; the field itself does not apply it.
    const std::string& editMask() const { return editMask_; }
    void setEditMask(std::string mask) { editMask_ = std::move(mask); }

    // Blob fields: set when assigned, cleared when the record is posted, cancelled or re-read.
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

private:
    Variant coerce(const Variant& value) const;

    Query* dataSet_;
    int index_;
    std::string name_;
    FieldType type_;
    int size_;
    std::string displayFormat_;
    std::string editMask_;
    bool modified_ = false;
};

} // namespace norva::db
