// CTitle: the base of every title.
#include "source/titles/title.h"

CTitle::CTitle(const std::string& key, int32_t index) : m_key(key), m_index(index) {}

CTitle::~CTitle() = default;
