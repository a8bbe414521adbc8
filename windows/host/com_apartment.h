// COM for the main thread, apartment-threaded, for as long as the object lives.
#pragma once

namespace velkin::windows {

class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

    bool initialised() const { return _initialised; }

private:
    bool _initialised = false;
};

} // namespace velkin::windows
