// The racing kit's currency, on the preference store's "Currency" key. Process-wide: the balance
// survives scene changes, the store survives restarts. Race rewards are paid in here; the garage's
// wallet is a separate store.
#pragma once

#include <string>

class PlayerData {
  public:
    static inline int startingCurrency = 100000;  // balance of a first start
    static inline int currency = 0;               // current balance; 0 until loaded

    static void LoadCurrency();
    static void SaveCurrency();
    // Adds to the stored balance, so a change another component made in the store is kept.
    static void AddCurrency(int amount);
    // Only takes money while the balance is positive; the result may go below zero.
    static void DeductCurrency(int amount);
    // Deletes every stored key (not only the race keys) and starts again from startingCurrency.
    static void ClearData();
    static void Unlock(const std::string& name);
};
