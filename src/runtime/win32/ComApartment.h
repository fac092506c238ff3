// COM for the lifetime of one object on the thread that makes it. Every thread that makes shell
// links or calls a component's registration entry points needs it: COM is initialised per
// thread, and a worker thread has none of its own.
#pragma once

#include <windows.h>

#include <objbase.h>

namespace qb {

class CComApartment
{
public:
    CComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~CComApartment()
    {
        // S_FALSE (already initialised here) counts too; RPC_E_CHANGED_MODE (another model) does not.
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

private:
    HRESULT m_result;
};

} // namespace qb
