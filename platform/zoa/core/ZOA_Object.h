// Root of nearly every class: virtual destructor, Destroy() and the valid flag.
#pragma once

class ZOA_Object {
public:
    ZOA_Object() = default;
    virtual ~ZOA_Object() = default;
    ZOA_Object(const ZOA_Object&) = delete;
    ZOA_Object& operator=(const ZOA_Object&) = delete;

    // Deletes the object through its virtual destructor. Call through ZOA_Destroy,
    // which tests for null first.
    virtual void Destroy() { delete this; }

    int IsValid() const { return m_valid; }

protected:
    // Constructors set this to 1 as their last step, only when everything was obtained.
    int m_valid = 0;
};

// Destroys an object when the pointer is not null and clears the pointer.
template <class T> inline void ZOA_Destroy(T*& object) {
    if (object) {
        object->Destroy();
        object = nullptr;
    }
}

// True when an object made with new exists and its constructor succeeded.
template <class T> inline bool ZOA_IsCreated(const T* object) { return object && object->IsValid(); }
