// A test fixture that loads the add-in module afresh into a new stand-in host,
// so that every test starts from the state the host's load leaves.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin/host_records.h"
#include "addin_module.h"
#include "counted_texts.h"
#include "excel4v_binding.h"
#include "standin_host.h"

class LoadedAddin : public ::testing::Test {
 protected:
  void SetUp() override {
    BindExcel4v();
    std::string error;
    ASSERT_TRUE(LoadAddin(DefaultAddinPath(), module_, error)) << error;
    host_ = std::make_unique<CStandInHost>(
        module_.path, [this](const char* name) { return FindProcedure(module_, name); });
    SetCurrentHost(host_.get());
  }

  void TearDown() override {
    if (host_ != nullptr) {
      EXPECT_EQ(host_->OutstandingTexts(), 0u) << "host texts left unreleased";
      EXPECT_TRUE(host_->ReleaseProblems().empty()) << host_->ReleaseProblems().front();
    }
    SetCurrentHost(nullptr);
    host_.reset();
    UnloadAddin(module_);
  }

  CStandInHost& Host() { return *host_; }
  const AddinModule& Addin() const { return module_; }

  // A text record whose counted text lives as long as the test.
  XLOPER Text(const std::string& chars) { return texts_.Text(chars); }

 private:
  AddinModule module_;
  std::unique_ptr<CStandInHost> host_;
  CountedTexts texts_;
};
