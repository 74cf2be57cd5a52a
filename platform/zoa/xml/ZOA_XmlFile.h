// A parsed XML document: its children are the top-level elements (in practice one root element).
#pragma once

#include "zoa/xml/ZOA_XmlElement.h"

class ZOA_XmlFile : public ZOA_XmlElement {
public:
    ZOA_XmlFile() = default;

    // The first top-level element, or null for an empty document.
    ZOA_XmlElement* GetRootElement() const {
        ZOA_XmlElement* root = nullptr;
        return GetHeadItem(&root) ? root : nullptr;
    }
    // Back to an empty document.
    void ClearAll() {
        ClearElements();
        SetName(nullptr);
        SetValue(nullptr);
        GetProperties()->Clear();
    }
};
