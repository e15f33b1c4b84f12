-- NORVA Visitas: schema objects (Oracle dialect).
--
-- Creates the tables, sequence, role, packages and routines the visitor register uses.
-- Run as a DBA once the schemas NORVA, NORVA_FIS, NORVA_PEC, NORVA_RH and NORVA_VEN exist.
-- The same text runs on Oracle (SQL*Plus, SQLcl) and on the embedded server: plain
-- statements end with ';', PL/SQL units with a line holding only '/'.
--
-- Tables of different schemas are not linked by foreign keys: a key across owners needs a
-- REFERENCES grant between the schemas, which belongs to the site's installation, and a visit
-- keeps the employee and company codes as typed even when they do not exist.

--------------------------------------------------------------------------------- NORVA

-- Handshake rows the host writes in its own session before handing the connection over;
-- the module reads and deletes them.
CREATE TABLE NORVA.NORVA_SESSION (
    NAME    VARCHAR2(100) NOT NULL,
    C_VALUE VARCHAR2(4000),
    N_VALUE NUMBER
);

COMMENT ON TABLE NORVA.NORVA_SESSION IS 'Parâmetros de conexão deixados pelo ERP na sessão (NAME = *BDE* + parâmetro)';
COMMENT ON COLUMN NORVA.NORVA_SESSION.NAME IS 'Nome do parâmetro, prefixado por *BDE*';
COMMENT ON COLUMN NORVA.NORVA_SESSION.C_VALUE IS 'Valor do parâmetro';
COMMENT ON COLUMN NORVA.NORVA_SESSION.N_VALUE IS 'Ordem da linha na lista de parâmetros';

CREATE TABLE NORVA.CONFIG_NORVA (
    ATIVA_LOG_AUDITORIA NUMBER(1),
    CODIGO_PAIS_EMPRESA NUMBER(5)
);

COMMENT ON TABLE NORVA.CONFIG_NORVA IS 'Configuração geral do módulo (uma única linha)';
COMMENT ON COLUMN NORVA.CONFIG_NORVA.ATIVA_LOG_AUDITORIA IS '0 = grava a auditoria em LOG_NORVA, qualquer outro valor desliga';
COMMENT ON COLUMN NORVA.CONFIG_NORVA.CODIGO_PAIS_EMPRESA IS 'País da empresa; define a máscara da placa (5860 = formato de três dígitos)';

CREATE TABLE NORVA.LOG_NORVA (
    USUARIO    VARCHAR2(30),
    DATA       DATE,
    FORM       VARCHAR2(60),
    ACTION     VARCHAR2(20),
    OBSERVACAO VARCHAR2(4000)
);

CREATE INDEX NORVA.IX_LOG_NORVA_DATA ON NORVA.LOG_NORVA (DATA);

COMMENT ON TABLE NORVA.LOG_NORVA IS 'Auditoria das ações dos usuários (somente inclusão)';
COMMENT ON COLUMN NORVA.LOG_NORVA.USUARIO IS 'Usuário do banco que executou a ação';
COMMENT ON COLUMN NORVA.LOG_NORVA.DATA IS 'Data e hora do servidor';
COMMENT ON COLUMN NORVA.LOG_NORVA.FORM IS 'Tela de origem';
COMMENT ON COLUMN NORVA.LOG_NORVA.ACTION IS 'insert, update ou delete';
COMMENT ON COLUMN NORVA.LOG_NORVA.OBSERVACAO IS 'Descrição da ação com os valores do registro';

CREATE TABLE NORVA.EMPRESAS_PERMITIDAS (
    CODIGO_EMPRESA NUMBER(5) NOT NULL,
    CONSTRAINT PK_EMPRESAS_PERMITIDAS PRIMARY KEY (CODIGO_EMPRESA)
);

COMMENT ON TABLE NORVA.EMPRESAS_PERMITIDAS IS 'Empresas do grupo que o usuário pode escolher';

CREATE TABLE NORVA.MENSAGEM_ERRO (
    NUMERO   NUMBER(5)      NOT NULL,
    MENSAGEM VARCHAR2(1000) NOT NULL,
    CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY (NUMERO)
);

COMMENT ON TABLE NORVA.MENSAGEM_ERRO IS 'Texto amigável mostrado ao usuário para cada erro ORA';
COMMENT ON COLUMN NORVA.MENSAGEM_ERRO.NUMERO IS 'Número do erro sem sinal (1 para ORA-00001)';

--------------------------------------------------------------------------------- NORVA_FIS

CREATE TABLE NORVA_FIS.EMPRESA (
    CODIGO_EMPRESA NUMBER(5)     NOT NULL,
    RAZAO_SOCIAL   VARCHAR2(100) NOT NULL,
    LOGOTIPO       BLOB,
    CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);

COMMENT ON TABLE NORVA_FIS.EMPRESA IS 'Empresas do grupo';
COMMENT ON COLUMN NORVA_FIS.EMPRESA.LOGOTIPO IS 'Logotipo em bitmap (BMP) para os relatórios';

CREATE TABLE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA NUMBER(5),
    DATA           DATE,
    CHAVE          NUMBER(12),
    ESPECIE        VARCHAR2(40),
    DOCUMENTO      VARCHAR2(40),
    DESCRICAO_ERRO VARCHAR2(4000)
);

COMMENT ON TABLE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO IS 'Inconsistências da contabilização on-line, gravadas para consulta e apagadas em seguida';

--------------------------------------------------------------------------------- NORVA_RH

CREATE TABLE NORVA_RH.FUNCIONARIO (
    CODIGO_FUNCIONARIO NUMBER(8)     NOT NULL,
    NOME               VARCHAR2(100) NOT NULL,
    ID_ENTIDADE        NUMBER(10),
    CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FUNCIONARIO)
);

CREATE INDEX NORVA_RH.IX_FUNCIONARIO_ENTIDADE ON NORVA_RH.FUNCIONARIO (ID_ENTIDADE);

COMMENT ON TABLE NORVA_RH.FUNCIONARIO IS 'Funcionários';
COMMENT ON COLUMN NORVA_RH.FUNCIONARIO.ID_ENTIDADE IS 'Cadastro de pessoa do funcionário (NORVA_VEN.ENTIDADE)';

--------------------------------------------------------------------------------- NORVA_VEN

CREATE TABLE NORVA_VEN.ENTIDADE (
    ID_ENTIDADE NUMBER(10)    NOT NULL,
    NOME        VARCHAR2(100) NOT NULL,
    CPF_CNPJ    VARCHAR2(20),
    ATIVA       NUMBER(1),
    CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
);

COMMENT ON TABLE NORVA_VEN.ENTIDADE IS 'Pessoas físicas e jurídicas cadastradas';
COMMENT ON COLUMN NORVA_VEN.ENTIDADE.CPF_CNPJ IS 'CPF ou CNPJ, com ou sem pontuação';
COMMENT ON COLUMN NORVA_VEN.ENTIDADE.ATIVA IS '1 = ativa';

--------------------------------------------------------------------------------- NORVA_PEC

CREATE TABLE NORVA_PEC.VISITANTE (
    ID_VISITANTE       NUMBER(10)     NOT NULL,
    DATA               DATE           NOT NULL,
    NOME_VISITANTE     VARCHAR2(60)   NOT NULL,
    CODIGO_FUNCIONARIO NUMBER(8),
    CODIGO_EMPRESA     NUMBER(5),
    HORA_ENTRADA       DATE           NOT NULL,
    HORA_SAIDA         DATE,
    OBSERVACAO         VARCHAR2(2000),
    EMPRESA            VARCHAR2(60),
    VEICULO            VARCHAR2(40),
    PLACA              VARCHAR2(7),
    RG_CPF             VARCHAR2(20),
    CONSTRAINT PK_VISITANTE PRIMARY KEY (ID_VISITANTE)
);

CREATE SEQUENCE NORVA_PEC.SQ_VISITANTE START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE INDEX NORVA_PEC.IX_VISITANTE_DATA ON NORVA_PEC.VISITANTE (DATA);

-- HORA_SAIDA leads so that pending visits (null exit) are found by the index; DATA is never
-- null, so those rows are indexed.
CREATE INDEX NORVA_PEC.IX_VISITANTE_PENDENTE ON NORVA_PEC.VISITANTE (HORA_SAIDA, DATA);

COMMENT ON TABLE NORVA_PEC.VISITANTE IS 'Registro de visitas da portaria';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.ID_VISITANTE IS 'Número da visita (NORVA_PEC.SQ_VISITANTE)';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.DATA IS 'Data da visita';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.NOME_VISITANTE IS 'Nome do visitante';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.CODIGO_FUNCIONARIO IS 'Funcionário visitado (NORVA_RH.FUNCIONARIO), gravado como digitado';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.CODIGO_EMPRESA IS 'Empresa do grupo visitada (NORVA_FIS.EMPRESA), gravada como digitada';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.HORA_ENTRADA IS 'Data e hora de entrada';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.HORA_SAIDA IS 'Data e hora de saída; nula enquanto a visita está pendente';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.OBSERVACAO IS 'Observações';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.EMPRESA IS 'Empresa do visitante';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.VEICULO IS 'Veículo';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.PLACA IS 'Placa do veículo, sem o traço da máscara';
COMMENT ON COLUMN NORVA_PEC.VISITANTE.RG_CPF IS 'RG ou CPF do visitante, como digitado';

--------------------------------------------------------------------------------- role

-- The password is set at installation from a setting, never kept in this file.
CREATE ROLE NORVA_USER;

--------------------------------------------------------------------------------- routines

CREATE OR REPLACE FUNCTION NORVA.SO_NUMERO(p VARCHAR2) RETURN VARCHAR2 DETERMINISTIC IS
BEGIN
    -- Documents are compared by their digits: 123.456.789-09 and 12345678909 are the same.
    RETURN REGEXP_REPLACE(p, '[^0-9]', '');
END SO_NUMERO;
/

CREATE OR REPLACE PROCEDURE NORVA.SET_NLS_PARAMETERS IS
BEGIN
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_DATE_FORMAT = ''DD/MM/YYYY HH24:MI:SS''';
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '',.''';
    -- Binary comparison and sort: LIKE and ORDER BY stay case- and accent-sensitive.
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_COMP = BINARY';
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_SORT = BINARY';
END SET_NLS_PARAMETERS;
/

-- State the host sets for its session: the current company and the permission flags of the
-- screen being opened (1 = operation denied).
CREATE OR REPLACE PACKAGE NORVA.PKG_NORVA AS
    PROCEDURE SET_EMPRESA(p_empresa NUMBER);
    FUNCTION GET_EMPRESA RETURN NUMBER;

    PROCEDURE SET_NO_INSERT(p_valor NUMBER);
    PROCEDURE SET_NO_UPDATE(p_valor NUMBER);
    PROCEDURE SET_NO_DELETE(p_valor NUMBER);
    FUNCTION GET_NO_INSERT RETURN NUMBER;
    FUNCTION GET_NO_UPDATE RETURN NUMBER;
    FUNCTION GET_NO_DELETE RETURN NUMBER;
END PKG_NORVA;
/

CREATE OR REPLACE PACKAGE BODY NORVA.PKG_NORVA AS
    -- Package variables live as long as the session and ignore COMMIT and ROLLBACK.
    g_empresa   NUMBER;
    g_no_insert NUMBER;
    g_no_update NUMBER;
    g_no_delete NUMBER;

    PROCEDURE SET_EMPRESA(p_empresa NUMBER) IS
    BEGIN
        g_empresa := p_empresa;
    END SET_EMPRESA;

    FUNCTION GET_EMPRESA RETURN NUMBER IS
    BEGIN
        RETURN g_empresa;
    END GET_EMPRESA;

    PROCEDURE SET_NO_INSERT(p_valor NUMBER) IS
    BEGIN
        g_no_insert := p_valor;
    END SET_NO_INSERT;

    PROCEDURE SET_NO_UPDATE(p_valor NUMBER) IS
    BEGIN
        g_no_update := p_valor;
    END SET_NO_UPDATE;

    PROCEDURE SET_NO_DELETE(p_valor NUMBER) IS
    BEGIN
        g_no_delete := p_valor;
    END SET_NO_DELETE;

    FUNCTION GET_NO_INSERT RETURN NUMBER IS
    BEGIN
        RETURN g_no_insert;
    END GET_NO_INSERT;

    FUNCTION GET_NO_UPDATE RETURN NUMBER IS
    BEGIN
        RETURN g_no_update;
    END GET_NO_UPDATE;

    FUNCTION GET_NO_DELETE RETURN NUMBER IS
    BEGIN
        RETURN g_no_delete;
    END GET_NO_DELETE;
END PKG_NORVA;
/

CREATE OR REPLACE PACKAGE NORVA.PKG_ERRO AS
    -- The text to show the user for a server error text.
    FUNCTION MENSAGEM_ERRO(p_erro VARCHAR2) RETURN VARCHAR2;
END PKG_ERRO;
/

CREATE OR REPLACE PACKAGE BODY NORVA.PKG_ERRO AS
    FUNCTION MENSAGEM_ERRO(p_erro VARCHAR2) RETURN VARCHAR2 IS
        v_pos    PLS_INTEGER;
        v_numero PLS_INTEGER;
        v_texto  VARCHAR2(4000);
        v_fim    PLS_INTEGER;
    BEGIN
        v_pos := REGEXP_INSTR(p_erro, 'ORA-[0-9]{5}');
        IF v_pos = 0 OR v_pos IS NULL THEN
            RETURN p_erro;
        END IF;
        v_numero := TO_NUMBER(SUBSTR(p_erro, v_pos + 4, 5));

        -- Errors raised by the application (RAISE_APPLICATION_ERROR) already carry the
        -- sentence meant for the user: the rest of that line.
        IF v_numero BETWEEN 20000 AND 20999 THEN
            v_texto := SUBSTR(p_erro, v_pos + 10, 4000);
            IF SUBSTR(v_texto, 1, 1) = ':' THEN
                v_texto := SUBSTR(v_texto, 2);
            END IF;
            IF SUBSTR(v_texto, 1, 1) = ' ' THEN
                v_texto := SUBSTR(v_texto, 2);
            END IF;
            v_fim := INSTR(v_texto, CHR(10));
            IF v_fim > 0 THEN
                v_texto := SUBSTR(v_texto, 1, v_fim - 1);
            END IF;
            RETURN RTRIM(v_texto, CHR(13));
        END IF;

        BEGIN
            SELECT MENSAGEM INTO v_texto FROM NORVA.MENSAGEM_ERRO WHERE NUMERO = v_numero;
            RETURN v_texto;
        EXCEPTION
            WHEN NO_DATA_FOUND THEN
                RETURN p_erro;
        END;
    END MENSAGEM_ERRO;
END PKG_ERRO;
/

-- Online accounting collects the inconsistencies it meets during the session's work; when it
-- refuses an operation the module stores them (GRAVA_INCONSISTENCIA), lists them and clears
-- them (ZERA_INCONSISTENCIA).
CREATE OR REPLACE PACKAGE NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL AS
    PROCEDURE GRAVA_INCONSISTENCIA;
    PROCEDURE ZERA_INCONSISTENCIA;
    PROCEDURE ADICIONA_INCONSISTENCIA(p_codigo_empresa NUMBER,
                                      p_data           DATE,
                                      p_chave          NUMBER,
                                      p_especie        VARCHAR2,
                                      p_documento      VARCHAR2,
                                      p_descricao      VARCHAR2);
    -- The session's next INSERT, UPDATE or DELETE on p_tabela (SCHEMA.TABLE) is refused as
    -- online accounting would refuse it.
    PROCEDURE SIMULA_CTB_ONLINE(p_tabela VARCHAR2);
    -- Called by the row triggers of the accounted tables, e.g. on NORVA_PEC.VISITANTE:
    --   CREATE OR REPLACE TRIGGER NORVA_PEC.TG_VISITANTE_CTB
    --     BEFORE INSERT OR UPDATE OR DELETE ON NORVA_PEC.VISITANTE FOR EACH ROW
    --   BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.VERIFICA_CTB_ONLINE('NORVA_PEC.VISITANTE'); END;
    PROCEDURE VERIFICA_CTB_ONLINE(p_tabela VARCHAR2);
END PKG_INCONSISTENCIA_CONTABIL;
/

CREATE OR REPLACE PACKAGE BODY NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL AS
    TYPE t_inconsistencias IS TABLE OF NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO%ROWTYPE
        INDEX BY PLS_INTEGER;

    -- Per session: the inconsistencies waiting to be stored and the table whose next change
    -- is refused.
    g_pendentes   t_inconsistencias;
    g_tabela_ctb  VARCHAR2(261);

    PROCEDURE GRAVA_INCONSISTENCIA IS
    BEGIN
        FOR i IN 1 .. g_pendentes.COUNT LOOP
            INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO
                (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
            VALUES
                (g_pendentes(i).CODIGO_EMPRESA, g_pendentes(i).DATA, g_pendentes(i).CHAVE,
                 g_pendentes(i).ESPECIE, g_pendentes(i).DOCUMENTO, g_pendentes(i).DESCRICAO_ERRO);
        END LOOP;
    END GRAVA_INCONSISTENCIA;

    PROCEDURE ZERA_INCONSISTENCIA IS
    BEGIN
        g_pendentes.DELETE;
    END ZERA_INCONSISTENCIA;

    PROCEDURE ADICIONA_INCONSISTENCIA(p_codigo_empresa NUMBER,
                                      p_data           DATE,
                                      p_chave          NUMBER,
                                      p_especie        VARCHAR2,
                                      p_documento      VARCHAR2,
                                      p_descricao      VARCHAR2) IS
        i PLS_INTEGER := g_pendentes.COUNT + 1;
    BEGIN
        g_pendentes(i).CODIGO_EMPRESA := p_codigo_empresa;
        g_pendentes(i).DATA           := p_data;
        g_pendentes(i).CHAVE          := p_chave;
        g_pendentes(i).ESPECIE        := p_especie;
        g_pendentes(i).DOCUMENTO      := p_documento;
        g_pendentes(i).DESCRICAO_ERRO := p_descricao;
    END ADICIONA_INCONSISTENCIA;

    PROCEDURE SIMULA_CTB_ONLINE(p_tabela VARCHAR2) IS
    BEGIN
        g_tabela_ctb := UPPER(TRIM(p_tabela));
    END SIMULA_CTB_ONLINE;

    PROCEDURE VERIFICA_CTB_ONLINE(p_tabela VARCHAR2) IS
    BEGIN
        IF g_tabela_ctb IS NOT NULL AND g_tabela_ctb = UPPER(TRIM(p_tabela)) THEN
            -- One refusal per request, as the accounting check would give for one operation.
            g_tabela_ctb := NULL;
            RAISE_APPLICATION_ERROR(-20001,
                'CTB_ONLINE: a contabilização on-line encontrou inconsistências em ' || p_tabela);
        END IF;
    END VERIFICA_CTB_ONLINE;
END PKG_INCONSISTENCIA_CONTABIL;
/

-- Visits are found again by the digits of the document however it was typed. On Oracle the
-- owner of VISITANTE needs EXECUTE on NORVA.SO_NUMERO for this index.
CREATE INDEX NORVA_PEC.IX_VISITANTE_DOCUMENTO ON NORVA_PEC.VISITANTE (NORVA.SO_NUMERO(RG_CPF));
